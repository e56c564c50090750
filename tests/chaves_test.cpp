// Name reduction and division method, against figures worked out by hand.
#include "TabelaHash.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

struct CasoString {
    const char* str;
    int32_t valor;
};

TEST(SomaString, ReducesNamesWithWrapAroundAndSignedBytes) {
    const CasoString casos[] = {
        {"", 7},
        {"a", 314}, // 7 * 31 + 97
        {"abc", 304891},
        {"hash", 9659797},
        {"\xE9", 194},              // 7 * 31 - 23: 0xE9 counts as -23
        {"\xFF\x80", 6568},         // (7 * 31 - 1) * 31 - 128
        {"abcdefghij", -328075284}, // wraps around 2^32 twice
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(somaString(caso.str), caso.valor) << '"' << caso.str << '"';
    }
}

struct CasoDivisao {
    int32_t matricula;
    int32_t tamanho;
    int32_t pos;
};

TEST(ChaveDivisaoMatricula, MasksTheSignBitThenTakesTheRemainder) {
    const CasoDivisao casos[] = {
        {12352, 1024, 64},    {7894, 1024, 726},       {3451, 1024, 379},         {5293, 1024, 173},
        {0, 1024, 0},         {-1, 1024, 1023}, // the mask makes -1 into 2147483647
        {-1, 1000, 647},                        // an absolute value would give 1
        {INT32_MIN, 1024, 0},                   // the mask leaves 0
        {INT32_MIN, 7, 0},    {INT32_MAX, 1024, 1023}, {INT32_MAX, INT32_MAX, 0}, {12345, 1, 0},
        {-12352, 1024, 960}, // 0x7FFFCFC0 mod 1024
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(chaveDivisao_Matricula(caso.matricula, caso.tamanho), caso.pos)
            << caso.matricula << " mod " << caso.tamanho;
    }
}

TEST(ChaveDivisaoMatricula, NegativeSlotCountGivesTruncatingRemainder) {
    const CasoDivisao casos[] = {
        {12352, -1024, 64},         {-1, -1000, 647},          {5, INT32_MIN, 5},
        {-1, INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MIN, 0}, {INT32_MAX, -1, 0},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(chaveDivisao_Matricula(caso.matricula, caso.tamanho), caso.pos)
            << caso.matricula << " mod " << caso.tamanho;
    }
}

TEST(ChaveDivisao, ZeroSlotCountGivesMinusOne) {
    for (const int32_t matricula : {0, 1, -1, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(chaveDivisao_Matricula(matricula, 0), -1) << matricula;
    }
    EXPECT_EQ(chaveDivisao_Nome("", 0), -1);
    EXPECT_EQ(chaveDivisao_Nome("abc", 0), -1);
}

struct CasoNome {
    const char* nome;
    int32_t tamanho;
    int32_t pos;
};

TEST(ChaveDivisaoNome, ReducesTheNameThenDivides) {
    const CasoNome casos[] = {
        {"abc", 1024, 763},
        {"abc", 1000, 891},
        {"abcdefghij", 1024, 1004}, // negative sum, sign bit masked
        {"", 1024, 7},
        {"\xE9", 100, 94},
        {"abc", -1000, 891},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(chaveDivisao_Nome(caso.nome, caso.tamanho), caso.pos)
            << '"' << caso.nome << "\" mod " << caso.tamanho;
    }
}

} // namespace
