// SPDX-License-Identifier: MIT
// The table and the home-slot discipline: one record per home slot, no
// collision handling.
#include "TabelaHash.h"
#include "registros.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(CriaHash, RefusesSlotCountsBelowOne) {
    for (const int32_t tamanho : {0, -1, -1024, INT32_MIN}) {
        EXPECT_EQ(criaHash(tamanho), nullptr) << tamanho;
    }
}

TEST(CriaHash, NewTableHoldsExactlyItsSlotCount) {
    // Keys 0 to 1023 have distinct home slots, so a new table accepts all of
    // them; then it is full, and a 1025th key is refused.
    auto ha = cria(1024);
    ASSERT_NE(ha, nullptr);
    aluno al = sentinela();
    EXPECT_EQ(buscaHash(ha.get(), 0, &al), 0);
    EXPECT_TRUE(intocado(al));
    for (int32_t m = 0; m < 1024; m++) {
        ASSERT_EQ(insereHash(ha.get(), registro(m)), 1) << m;
    }
    EXPECT_EQ(insereHash(ha.get(), registro(1024)), 0);
    for (int32_t m = 0; m < 1024; m++) {
        ASSERT_EQ(buscaHash(ha.get(), m, &al), 1) << m;
        ASSERT_TRUE(mesmoRegistro(al, registro(m))) << m;
    }
}

TEST(InsereHash, FoundRecordEqualsTheInsertedOneInEveryByte) {
    auto ha = cria(1024);
    const aluno casos[] = {
        registro(12352, "Pildo"),
        registro(-1, ""),                                     // home slot 1023
        registro(INT32_MIN, "nome de 29 bytes: o maximo!!!"), // home slot 0
        registro(INT32_MAX - 1, "\xC3\xA9"),
    };
    for (const auto& r : casos) {
        ASSERT_EQ(insereHash(ha.get(), r), 1) << r.matricula;
    }
    for (const auto& r : casos) {
        aluno al = sentinela();
        ASSERT_EQ(buscaHash(ha.get(), r.matricula, &al), 1) << r.matricula;
        EXPECT_TRUE(mesmoRegistro(al, r)) << r.matricula;
    }
}

TEST(InsereHash, OneSlotTableAcceptsOneRecord) {
    auto ha = cria(1);
    ASSERT_EQ(insereHash(ha.get(), registro(5, "primeiro")), 1);
    EXPECT_EQ(insereHash(ha.get(), registro(6, "segundo")), 0);
    aluno al = sentinela();
    EXPECT_EQ(buscaHash(ha.get(), 6, &al), 0);
    EXPECT_TRUE(intocado(al));
    ASSERT_EQ(buscaHash(ha.get(), 5, &al), 1);
    EXPECT_TRUE(mesmoRegistro(al, registro(5, "primeiro")));
}

TEST(InsereHash, OccupiedHomeSlotIsRefusedAndChangesNothing) {
    // In a 2-slot table, 0 and 2 share slot 0. Whether the second record has
    // the same key or another, it is refused, the first stays, and the count
    // does not move: slot 1 still takes a record afterwards.
    struct Caso {
        const char* oQue;
        aluno segundo;
    };
    const Caso casos[] = {
        {"same key", registro(0, "outro")},
        {"other key", registro(2, "outro")},
        {"negative key", registro(INT32_MIN, "outro")},
    };
    for (const auto& caso : casos) {
        auto ha = cria(2);
        ASSERT_EQ(insereHash(ha.get(), registro(0, "primeiro")), 1);
        EXPECT_EQ(insereHash(ha.get(), caso.segundo), 0) << caso.oQue;

        aluno al = sentinela();
        ASSERT_EQ(buscaHash(ha.get(), 0, &al), 1) << caso.oQue;
        EXPECT_TRUE(mesmoRegistro(al, registro(0, "primeiro"))) << caso.oQue;
        EXPECT_EQ(insereHash(ha.get(), registro(1)), 1) << caso.oQue;
    }
}

TEST(BuscaHash, AbsentKeyLeavesTheCallersRecordUntouched) {
    auto ha = cria(1024);
    ASSERT_EQ(insereHash(ha.get(), registro(12352)), 1);
    // 13376 and 64 share the home slot 64 with 12352; 12353, -12352 (slot
    // 960) and INT32_MIN (slot 0) have empty home slots.
    for (const int32_t matricula : {12352 + 1024, 64, 12353, -12352, INT32_MIN}) {
        aluno al = sentinela();
        EXPECT_EQ(buscaHash(ha.get(), matricula, &al), 0) << matricula;
        EXPECT_TRUE(intocado(al)) << matricula;
    }
}

// Home slots worked out by hand, where the remainder is easy to get wrong:
// the largest keys, keys whose sign bit is cleared, slot counts that are not
// powers of two. 2^10 is 1 modulo 1023 and -1 modulo 1025, so 2^31 - 1 is 1
// modulo 1023 and -3, that is 1022, modulo 1025.
TEST(InsereHash, HomeSlotIsTheMaskedKeyModuloTheSlotCount) {
    struct Caso {
        int32_t tamanho, chave, casa;
    };
    const Caso casos[] = {
        {1000, -1, 647},         {1000, INT32_MIN, 0}, {1000, 12352, 352}, {1023, INT32_MAX, 1},
        {1025, INT32_MAX, 1022}, {1025, -1, 1022},     {3, INT32_MAX, 1},  {7, INT32_MAX, 1},
        {2, INT32_MIN + 1, 1},   {1024, -12352, 960},
    };
    for (const auto& c : casos) {
        confereCasa(c.tamanho, c.chave, c.casa);
    }
}

TEST(TabelaNula, EveryOperationRefusesANullHandle) {
    EXPECT_EQ(insereHash(nullptr, registro(1)), 0);
    aluno al = sentinela();
    EXPECT_EQ(buscaHash(nullptr, 1, &al), 0);
    EXPECT_TRUE(intocado(al));
    liberaHash(nullptr);
}

} // namespace
