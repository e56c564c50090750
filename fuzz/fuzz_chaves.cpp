// SPDX-License-Identifier: MIT
// Fuzz target: every key and probe function on arguments of any value,
// compared with a second formulation of the same rule written here: 64- and
// 128-bit arithmetic with explicit reduction modulo 2^32, and, for the
// multiplication method, the hardware's own float rounding of key * A and an
// extended-precision product. The library is never used to check itself.
#include "TabelaHash.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

static_assert(LDBL_MANT_DIG >= 64, "the reference product needs a 64-bit long double significand");

namespace {

// The two's complement value of v modulo 2^32.
int32_t reduz32(__int128 v) {
    const __int128 m = ((v % 4294967296) + 4294967296) % 4294967296;
    return static_cast<int32_t>(m >= 2147483648 ? m - 4294967296 : m);
}

int32_t restoDe(int32_t valor, int32_t tamanho) {
    if (tamanho == 0) {
        return -1;
    }
    const int64_t semSinal = valor >= 0 ? valor : static_cast<int64_t>(valor) + 2147483648LL;
    return static_cast<int32_t>(semSinal % static_cast<int64_t>(tamanho));
}

int32_t soma(const std::string& s) {
    __int128 v = 7;
    for (const char c : s) {
        const int byte = static_cast<unsigned char>(c);
        v = reduz32(31 * v + (byte >= 128 ? byte - 256 : byte));
    }
    return static_cast<int32_t>(v);
}

int32_t dobra(int32_t chave, int32_t tamanho) {
    // Floor division by 1024 is the arithmetic shift.
    const int64_t alto = (static_cast<int64_t>(chave) - (((chave % 1024) + 1024) % 1024)) / 1024;
    const int32_t mascara = reduz32(static_cast<__int128>(tamanho) - 1);
    return static_cast<int32_t>(alto) ^ (chave & mascara);
}

int32_t multiplica(int32_t chave, int32_t tamanho) {
    // key * 5184445 is below 2^54, so it converts to float in one correctly
    // rounded step; dividing by 2^23 is exact.
    const auto val = static_cast<float>(static_cast<int64_t>(chave) * 5184445) / 8388608.0F;
    const long double v = val;
    const long double fracao = v - std::truncl(v);
    return static_cast<int32_t>(std::truncl(static_cast<long double>(tamanho) * fracao));
}

int32_t linear(int32_t pos, int32_t i, int32_t tamanho) {
    return restoDe(reduz32(static_cast<__int128>(pos) + i), tamanho);
}

int32_t quadratica(int32_t pos, int32_t i, int32_t tamanho) {
    const __int128 ii = i;
    return restoDe(reduz32(pos + 2 * ii + 5 * ii * ii), tamanho);
}

int32_t duplo(int32_t pos, int32_t chave, int32_t i, int32_t tamanho) {
    if (tamanho == 1) {
        return 0;
    }
    // Unbounded here; only its value modulo 2^32 matters to the sum.
    const __int128 passo =
        static_cast<__int128>(restoDe(chave, reduz32(static_cast<__int128>(tamanho) - 1))) + 1;
    return restoDe(reduz32(pos + static_cast<__int128>(i) * passo), tamanho);
}

void confere(const char* funcao, int32_t obtido, int32_t esperado, int32_t a, int32_t b, int32_t c,
             int32_t d) {
    if (obtido != esperado) {
        (void)std::fprintf(stderr, "mismatch: %s with arguments %d %d %d %d gave %d, expected %d\n",
                           funcao, a, b, c, d, obtido, esperado);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t n) {
    FuzzedDataProvider entrada(dados, n);
    const auto chave = entrada.ConsumeIntegral<int32_t>();
    const auto tamanho = entrada.ConsumeIntegral<int32_t>();
    const auto pos = entrada.ConsumeIntegral<int32_t>();
    const auto i = entrada.ConsumeIntegral<int32_t>();
    const std::string nome = entrada.ConsumeRandomLengthString(64);
    const char* s = nome.c_str(); // stops at the first NUL, as the library does
    const std::string ateNul(s);

    confere("somaString", somaString(s), soma(ateNul), 0, 0, 0, 0);
    confere("chaveDivisao_Matricula", chaveDivisao_Matricula(chave, tamanho),
            restoDe(chave, tamanho), chave, tamanho, 0, 0);
    confere("chaveDivisao_Nome", chaveDivisao_Nome(s, tamanho), restoDe(soma(ateNul), tamanho), 0,
            tamanho, 0, 0);
    confere("chaveDobra_Matricula", chaveDobra_Matricula(chave, tamanho), dobra(chave, tamanho),
            chave, tamanho, 0, 0);
    confere("chaveDobra_Nome", chaveDobra_Nome(s, tamanho), dobra(soma(ateNul), tamanho), 0,
            tamanho, 0, 0);
    confere("chaveMultiplicacao_Matricula", chaveMultiplicacao_Matricula(chave, tamanho),
            multiplica(chave, tamanho), chave, tamanho, 0, 0);
    confere("chaveMultiplicacao_Nome", chaveMultiplicacao_Nome(s, tamanho),
            multiplica(soma(ateNul), tamanho), 0, tamanho, 0, 0);
    confere("sondagemLinear", sondagemLinear(pos, i, tamanho), linear(pos, i, tamanho), pos, i,
            tamanho, 0);
    confere("sondagemQuadratica", sondagemQuadratica(pos, i, tamanho), quadratica(pos, i, tamanho),
            pos, i, tamanho, 0);
    confere("duploHashing", duploHashing(pos, chave, i, tamanho), duplo(pos, chave, i, tamanho),
            pos, chave, i, tamanho);
    return 0;
}
