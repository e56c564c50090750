// The table's rules.
//
// - A table is a header and a separately allocated array of TABLE_SIZE
//   pointers. A null pointer marks an empty slot; every other slot points to
//   one heap-allocated aluno that the table owns.
// - qtd counts the non-null slots, so qtd == TABLE_SIZE means full.
// - The home slot of a record is chaveDivisao_Matricula(matricula,
//   TABLE_SIZE), which lies in [0, TABLE_SIZE) for every table (at least one
//   slot is enforced by criaHash).
// - Nothing ever empties a slot: records leave only with the whole table.
//
// All 32-bit arithmetic that may overflow is done in uint32_t, where it wraps
// by definition, and converted back by comSinal(); signed overflow never
// happens.

#include "TabelaHash.h"

#include <climits>
#include <cstdlib>
#include <cstring>

struct hash {
    int32_t qtd;
    int32_t TABLE_SIZE;
    aluno** itens;
};

namespace {

// Clears the sign bit, so that a remainder of the result is never negative.
constexpr int32_t semSinal = 0x7FFFFFFF;

// The start and the multiplier of the name reduction. 31 is odd, so
// multiplying by it modulo 2^32 loses no bits, and it shifts each earlier byte
// by almost five bits. The start adds 7 * 31^n to a string of n bytes, so the
// length enters the value: from 0, the bytes 0x01 0x01 (31 + 1) would give the
// same value as the single byte 0x20.
constexpr int32_t inicioString = 7;
constexpr int32_t multiplicadorString = 31;

// Wrap-around arithmetic: the operands' bit patterns are added or multiplied
// in uint32_t, where overflow is defined, and the pattern is read back as
// two's complement without relying on the implementation-defined conversion
// of an out-of-range unsigned value.
constexpr int32_t comSinal(uint32_t bits) {
    return bits <= static_cast<uint32_t>(INT32_MAX)
               ? static_cast<int32_t>(bits)
               : static_cast<int32_t>(bits - 0x80000000U) + INT32_MIN;
}
constexpr int32_t soma32(int32_t a, int32_t b) {
    return comSinal(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t produto32(int32_t a, int32_t b) {
    return comSinal(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The remainder of the masked value: in [0, |TABLE_SIZE|), or -1 when
// TABLE_SIZE is 0. The masked value is never INT32_MIN, so even a divisor
// of -1 cannot overflow.
constexpr int32_t restoMascarado(int32_t valor, int32_t TABLE_SIZE) {
    return TABLE_SIZE == 0 ? -1 : (valor & semSinal) % TABLE_SIZE;
}

// A byte of a string as a signed 8-bit value: 0x80 to 0xFF are -128 to -1.
constexpr int32_t byteComSinal(char c) {
    const int32_t b = static_cast<unsigned char>(c);
    return b < 128 ? b : b - 256;
}

} // namespace

Hash* criaHash(int32_t tamanho) {
    if (tamanho < 1) {
        return nullptr;
    }
    auto* ha = static_cast<Hash*>(std::malloc(sizeof(Hash)));
    if (ha == nullptr) {
        return nullptr;
    }
    // calloc leaves the zeroing to the system, whose fresh pages are already
    // zero, so a large table costs nothing until its slots are used. All bits
    // zero is the null pointer on every platform this library targets.
    ha->itens = static_cast<aluno**>(std::calloc(static_cast<size_t>(tamanho), sizeof(aluno*)));
    if (ha->itens == nullptr) {
        std::free(ha);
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
        std::free(ha->itens[i]);
    }
    std::free(ha->itens);
    std::free(ha);
}

int32_t insereHash(Hash* ha, aluno al) {
    if (ha == nullptr || ha->qtd == ha->TABLE_SIZE) {
        return 0;
    }
    const int32_t pos = chaveDivisao_Matricula(al.matricula, ha->TABLE_SIZE);
    if (ha->itens[pos] != nullptr) {
        return 0;
    }
    auto* novo = static_cast<aluno*>(std::malloc(sizeof(aluno)));
    if (novo == nullptr) {
        return 0;
    }
    *novo = al;
    ha->itens[pos] = novo;
    ha->qtd++;
    return 1;
}

int32_t buscaHash(Hash* ha, int32_t matricula, aluno* al) {
    if (ha == nullptr) {
        return 0;
    }
    const int32_t pos = chaveDivisao_Matricula(matricula, ha->TABLE_SIZE);
    const aluno* guardado = ha->itens[pos];
    if (guardado == nullptr || guardado->matricula != matricula) {
        return 0;
    }
    *al = *guardado;
    return 1;
}

int32_t somaString(const char* str) {
    int32_t valor = inicioString;
    const size_t tam = std::strlen(str);
    for (size_t i = 0; i < tam; i++) {
        valor = soma32(produto32(multiplicadorString, valor), byteComSinal(str[i]));
    }
    return valor;
}

int32_t chaveDivisao_Matricula(int32_t matricula, int32_t TABLE_SIZE) {
    return restoMascarado(matricula, TABLE_SIZE);
}

int32_t chaveDivisao_Nome(const char* nome, int32_t TABLE_SIZE) {
    return chaveDivisao_Matricula(somaString(nome), TABLE_SIZE);
}
