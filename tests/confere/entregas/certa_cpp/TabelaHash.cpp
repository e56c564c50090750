// A correct submission in C++, written from the documented behaviour, with
// new and delete and the wrap-around done in 64 bits.
#include "TabelaHash.h"

#include <cmath>
#include <cstring>
#include <new>

// Stores records in a fixed array of owned pointers, where null marks an empty slot. A key passes
// through chaveDivisao_Matricula to give a home slot; insereHash and buscaHash look only there,
// while the EnderAberto pair walks on from it with sondagemLinear. Names are first reduced to an
// integer by somaString. Nothing here empties a slot, so a walk that meets null can stop.
struct hash {
    int32_t qtd;
    int32_t TABLE_SIZE;
    aluno** itens;
};

namespace {

// Keeps the low 32 bits and reads them as signed: 2147483648 becomes -2147483648.
int32_t em32(int64_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    int32_t r;
    std::memcpy(&r, &u, sizeof r);
    return r;
}

int32_t modulo(int64_t v, int32_t m) {
    if (m == 0) {
        return -1;
    }
    // Clearing the sign bit keeps the remainder from being negative: -1 becomes 2147483647, which
    // gives 7 for m = 8.
    return (em32(v) & 0x7FFFFFFF) % m;
}

} // namespace

Hash* criaHash(int32_t tamanho) {
    if (tamanho < 1) {
        return nullptr;
    }
    Hash* ha = new (std::nothrow) Hash;
    if (ha == nullptr) {
        return nullptr;
    }
    // The trailing () sets each pointer to null, which inserts and searches rely on.
    ha->itens = new (std::nothrow) aluno*[static_cast<size_t>(tamanho)]();
    if (ha->itens == nullptr) {
        delete ha;
        return nullptr;
    }
    ha->qtd = 0;
    ha->TABLE_SIZE = tamanho;
    return ha;
}

void liberaHash(Hash* ha) {
    if (ha == nullptr) {
        return;
    }
    for (int32_t i = 0; i < ha->TABLE_SIZE; i++) {
        delete ha->itens[i];
    }
    delete[] ha->itens;
    delete ha;
}

static int32_t guarda(Hash* ha, int32_t pos, const aluno& al) {
    aluno* novo = new (std::nothrow) aluno(al);
    if (novo == nullptr) {
        return 0;
    }
    // The count rises only once the copy exists, so a failed allocation leaves the table
    // unchanged.
    ha->itens[pos] = novo;
    ha->qtd++;
    return 1;
}

int32_t insereHash(Hash* ha, aluno al) {
    if (ha == nullptr || ha->qtd == ha->TABLE_SIZE) {
        return 0;
    }
    int32_t pos = chaveDivisao_Matricula(al.matricula, ha->TABLE_SIZE);
    // An occupied home slot refuses the record, whether its key is the same or merely collides.
    return ha->itens[pos] != nullptr ? 0 : guarda(ha, pos, al);
}

int32_t buscaHash(Hash* ha, int32_t matricula, aluno* al) {
    if (ha == nullptr) {
        return 0;
    }
    aluno* a = ha->itens[chaveDivisao_Matricula(matricula, ha->TABLE_SIZE)];
    if (a == nullptr || a->matricula != matricula) {
        return 0;
    }
    *al = *a;
    return 1;
}

int32_t insereHash_EnderAberto(Hash* ha, aluno al) {
    if (ha == nullptr || ha->qtd == ha->TABLE_SIZE) {
        return 0;
    }
    int32_t pos = chaveDivisao_Matricula(al.matricula, ha->TABLE_SIZE);
    // Keys are not compared, so a repeated matricula gets another slot and searches return the
    // first one met.
    for (int32_t i = 0; i < ha->TABLE_SIZE; i++) {
        int32_t p = sondagemLinear(pos, i, ha->TABLE_SIZE);
        if (ha->itens[p] == nullptr) {
            return guarda(ha, p, al);
        }
    }
    return 0;
}

int32_t buscaHash_EnderAberto(Hash* ha, int32_t matricula, aluno* al) {
    if (ha == nullptr || ha->qtd == 0) {
        return 0;
    }
    int32_t pos = chaveDivisao_Matricula(matricula, ha->TABLE_SIZE);
    for (int32_t i = 0; i < ha->TABLE_SIZE; i++) {
        aluno* a = ha->itens[sondagemLinear(pos, i, ha->TABLE_SIZE)];
        if (a == nullptr) {
            return 0;
        }
        if (a->matricula == matricula) {
            *al = *a;
            return 1;
        }
    }
    return 0;
}

int32_t somaString(const char* str) {
    int64_t valor = 7;
    for (size_t i = 0; i < std::strlen(str); i++) {
        // Wrapping at each step keeps the 64-bit product from overflowing. "abc" goes 7, 314,
        // 9832, 304891.
        valor = em32(31 * valor + static_cast<signed char>(str[i]));
    }
    return em32(valor);
}

int32_t chaveDivisao_Matricula(int32_t matricula, int32_t TABLE_SIZE) {
    return modulo(matricula, TABLE_SIZE);
}

int32_t chaveDivisao_Nome(const char* nome, int32_t TABLE_SIZE) {
    return chaveDivisao_Matricula(somaString(nome), TABLE_SIZE);
}

int32_t chaveDobra_Matricula(int32_t matricula, int32_t TABLE_SIZE) {
    // floor rounds down for negative keys too: -1 gives -1, where integer division would give 0.
    int32_t parte1 = static_cast<int32_t>(std::floor(matricula / 1024.0));
    int32_t parte2 = matricula & em32(int64_t{TABLE_SIZE} - 1);
    return parte1 ^ parte2;
}

int32_t chaveDobra_Nome(const char* nome, int32_t TABLE_SIZE) {
    return chaveDobra_Matricula(somaString(nome), TABLE_SIZE);
}

int32_t chaveMultiplicacao_Matricula(int32_t matricula, int32_t TABLE_SIZE) {
    const float A = 0.6180339887F;
    // Rounding to float affects the slot: 12352 gives 7633.956..., whose fraction times 1024 is
    // 979, while double arithmetic would give 978.
    float val = static_cast<float>(matricula) * A;
    val = val - std::trunc(val);
    return static_cast<int32_t>(static_cast<long double>(TABLE_SIZE) * val);
}

int32_t chaveMultiplicacao_Nome(const char* nome, int32_t TABLE_SIZE) {
    return chaveMultiplicacao_Matricula(somaString(nome), TABLE_SIZE);
}

int32_t sondagemLinear(int32_t pos, int32_t i, int32_t TABLE_SIZE) {
    return modulo(int64_t{pos} + i, TABLE_SIZE);
}

int32_t sondagemQuadratica(int32_t pos, int32_t i, int32_t TABLE_SIZE) {
    // Wrapped before the multiplication by 5, since 5 * i * i could overflow even 64 bits.
    int64_t quadrado = em32(int64_t{i} * i);
    return modulo(int64_t{pos} + 2 * int64_t{i} + 5 * quadrado, TABLE_SIZE);
}

int32_t duploHashing(int32_t pos, int32_t chave, int32_t i, int32_t TABLE_SIZE) {
    if (TABLE_SIZE == 1) {
        return 0;
    }
    // From two slots up the step lies between 1 and TABLE_SIZE - 1, so it never stands still:
    // chave 10 with 8 slots gives 10 % 7 + 1 = 4.
    int64_t pos2 = chaveDivisao_Matricula(chave, em32(int64_t{TABLE_SIZE} - 1)) + 1;
    return modulo(int64_t{pos} + em32(int64_t{i} * pos2), TABLE_SIZE);
}
