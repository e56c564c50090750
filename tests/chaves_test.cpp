// SPDX-License-Identifier: MIT
// Name reduction and division method, against figures worked out by hand.
#include "TabelaHash.h"

#include <gtest/gtest.h>

#include <cfenv>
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
        {"\xE9", 194},                 // 7 * 31 - 23: 0xE9 counts as -23
        {"\xFF\x80", 6568},            // (7 * 31 - 1) * 31 - 128
        {"abcdefghij", -328075284},    // wraps around 2^32 twice
        {"\xE9\xFF\x80\x81", 5774398}, // ((194 * 31 - 1) * 31 - 128) * 31 - 127
        {"Joao da Silva\xE9\x80\xFF", -1239581020},
        {"\x80\x80\x80\x80\x80\x80\x80", -2108266087},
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

struct CasoChave {
    int32_t chave;
    int32_t tamanho;
    int32_t resultado;
};

TEST(ChaveDobraMatricula, XorsTheHighPartWithTheMaskedLowPartUnreduced) {
    const CasoChave casos[] = {
        {12352, 1024, 76},                // 12 ^ 64
        {12352, 1000, 76},                // 999 keeps bit 6 as well
        {7894, 1024, 721},                // 7 ^ 726
        {INT32_MAX, 1024, 2096128},       // 2097151 ^ 1023: far outside the slots
        {-1, 1024, -1024},                // -1 ^ 1023: the shift copies the sign
        {INT32_MIN, 1024, -2097152},      // -2097152 ^ 0
        {INT32_MIN, INT32_MIN, -2097152}, // the mask INT32_MIN - 1 wraps to INT32_MAX
        {12352, 0, 12364},                // 12 ^ (12352 & -1)
        {12352, -1024, 12364},            // 12 ^ (12352 & -1025)
        {0, 1024, 0},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(chaveDobra_Matricula(caso.chave, caso.tamanho), caso.resultado)
            << caso.chave << ", " << caso.tamanho;
    }
}

TEST(ChaveDobraNome, FoldsTheReducedName) {
    EXPECT_EQ(chaveDobra_Nome("abc", 1024), 978);            // 297 ^ 763
    EXPECT_EQ(chaveDobra_Nome("abcdefghij", 1024), -319599); // negative sum
}

const CasoChave casosMultiplicacao[] = {
    {12352, 1024, 979},
    {12352, 1000, 956},
    {7894, 1024, 778},
    {1, 1024, 632},
    {7, 1024, 334},
    {0, 1024, 0},
    {0, INT32_MAX, 0},
    // Negative keys keep the sign of the fraction.
    {-1, 1024, -632},
    {-12352, 1024, -979},
    // Rounding TABLE_SIZE * fraction to single precision would give 3262382.
    {7, 10000001, 3262381},
    // Forming that product in double would give 1075105362.
    {1, 1739556971, 1075105361},
    // key * A is halfway between two floats: ties go to even, and
    // rounding away from zero would give 345 and 167.
    {20480, 1024, 344},
    {-20480, 1024, -344},
    {2560, 1000, 166},
    // Slot counts below 1 follow the same steps.
    {12352, 0, 0},
    {12352, -1024, -979},
    {12345, INT32_MIN, -1352663040},
    // Large keys: one fraction bit left, then none.
    {6786526, 1024, 768},
    {6786527, 1024, 512},
    {-6786527, 1024, -512},
    {13573052, 1024, 512},
    {13573052, INT32_MIN, -1073741824},
    {13573053, 1024, 0},
    {1000000, 1024, 0},
    {INT32_MAX, 1024, 0},
    {INT32_MIN, INT32_MAX, 0},
};

TEST(ChaveMultiplicacaoMatricula, MatchesTheSinglePrecisionMethodExactly) {
    for (const auto& caso : casosMultiplicacao) {
        EXPECT_EQ(chaveMultiplicacao_Matricula(caso.chave, caso.tamanho), caso.resultado)
            << caso.chave << ", " << caso.tamanho;
    }
}

// The method rounds to nearest, ties to even, whatever rounding mode the
// caller's floating point is in: the library is compiled apart and reads the
// mode at run time, if it reads it at all.
TEST(ChaveMultiplicacaoMatricula, IgnoresTheFloatingPointRoundingMode) {
    struct Modo {
        const char* nome;
        int modo;
    };
    const Modo modos[] = {
        {"upward", FE_UPWARD}, {"downward", FE_DOWNWARD}, {"toward zero", FE_TOWARDZERO}};
    const int anterior = std::fegetround();
    for (const auto& m : modos) {
        ASSERT_EQ(std::fesetround(m.modo), 0) << m.nome;
        for (const auto& caso : casosMultiplicacao) {
            EXPECT_EQ(chaveMultiplicacao_Matricula(caso.chave, caso.tamanho), caso.resultado)
                << m.nome << ": " << caso.chave << ", " << caso.tamanho;
        }
    }
    std::fesetround(anterior);
}

TEST(ChaveMultiplicacaoNome, MultipliesTheReducedName) {
    EXPECT_EQ(chaveMultiplicacao_Nome("", 1024), 334); // somaString gives 7
    EXPECT_EQ(chaveMultiplicacao_Nome("a", 1024), 64);
    // 304891 * A rounds to the whole number 188433 in single precision.
    EXPECT_EQ(chaveMultiplicacao_Nome("abc", 1024), 0);
}

} // namespace
