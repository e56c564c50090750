// SPDX-License-Identifier: MIT
// Allocation failures: every allocation that creating a table and storing a
// record make is failed in turn. Each failure is reported, leaves the table
// as it was, and leaks nothing.
#include "TabelaHash.h"
#include "falhaAlocacao.h"
#include "registros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

TEST(FalhaAlocacao, CriaHashFailsCleanlyAtEachAllocation) {
    int falhas = 0;
    for (long n = 1;; n++) {
        falhaAlocacao::armar(n);
        Hash* ha = criaHash(16);
        const bool falhou = falhaAlocacao::falhou();
        const std::size_t vivos = falhaAlocacao::vivos();
        falhaAlocacao::desarmar();
        if (!falhou) {
            ASSERT_NE(ha, nullptr);
            liberaHash(ha);
            break;
        }
        falhas++;
        EXPECT_EQ(ha, nullptr) << "allocation " << n;
        EXPECT_EQ(vivos, 0U) << "allocation " << n;
    }
    EXPECT_EQ(falhas, 2); // the header and the slot array
}

TEST(FalhaAlocacao, FailedInsertLeavesTheTableAsItWas) {
    // Both inserts, into a 2-slot table holding key 0: a failed insert of a
    // second key stores nothing and counts nothing, so the same insert
    // succeeds once memory is back. Key 2 collides with 0 under open
    // addressing, key 1 has a free home slot.
    struct Caso {
        const char* oQue;
        int32_t (*insere)(Hash*, aluno);
        int32_t (*busca)(Hash*, int32_t, aluno*);
        int32_t chave;
    };
    const Caso casos[] = {
        {"insereHash", insereHash, buscaHash, 1},
        {"insereHash_EnderAberto", insereHash_EnderAberto, buscaHash_EnderAberto, 2},
    };
    for (const auto& caso : casos) {
        Hash* ha = criaHash(2);
        ASSERT_NE(ha, nullptr);
        ASSERT_EQ(caso.insere(ha, registro(0, "primeiro")), 1);

        falhaAlocacao::armar(1);
        const int32_t resultado = caso.insere(ha, registro(caso.chave, "segundo"));
        const bool falhou = falhaAlocacao::falhou();
        const std::size_t vivos = falhaAlocacao::vivos();
        falhaAlocacao::desarmar();

        EXPECT_TRUE(falhou) << caso.oQue;
        EXPECT_EQ(resultado, 0) << caso.oQue;
        EXPECT_EQ(vivos, 0U) << caso.oQue;
        aluno al = sentinela();
        EXPECT_EQ(caso.busca(ha, caso.chave, &al), 0) << caso.oQue;
        EXPECT_TRUE(intocado(al)) << caso.oQue;
        ASSERT_EQ(caso.busca(ha, 0, &al), 1) << caso.oQue;
        EXPECT_TRUE(mesmoRegistro(al, registro(0, "primeiro"))) << caso.oQue;
        EXPECT_EQ(caso.insere(ha, registro(caso.chave, "segundo")), 1) << caso.oQue;
        ASSERT_EQ(caso.busca(ha, caso.chave, &al), 1) << caso.oQue;
        EXPECT_TRUE(mesmoRegistro(al, registro(caso.chave, "segundo"))) << caso.oQue;
        liberaHash(ha);
    }
}

TEST(FalhaAlocacao, OnlyTheFirstRecordOfABlockAllocatesAndItsFailureChangesNothing) {
    // Records 0, 1, 3, 7, 15, 31 and 63 open the blocks of 1, 2, 4, ... 32
    // and the last one; every other insert allocates nothing. Each insert is
    // made to fail once: where it allocates, it stores nothing and the same
    // insert then succeeds; elsewhere it succeeds at once.
    const int32_t abreBloco[] = {0, 1, 3, 7, 15, 31, 63};
    for (const bool aberto : {false, true}) {
        const auto insere = aberto ? insereHash_EnderAberto : insereHash;
        Hash* ha = criaHash(64);
        ASSERT_NE(ha, nullptr);
        for (int32_t k = 0; k < 64; k++) {
            const int32_t chave = aberto ? 64 * k : k; // open addressing: all share slot 0
            falhaAlocacao::armar(1);
            const int32_t resultado = insere(ha, registro(chave));
            const bool falhou = falhaAlocacao::falhou();
            falhaAlocacao::desarmar();
            const bool abre =
                std::find(std::begin(abreBloco), std::end(abreBloco), k) != std::end(abreBloco);
            ASSERT_EQ(falhou, abre) << k;
            aluno al = sentinela();
            if (abre) {
                EXPECT_EQ(resultado, 0) << k;
                EXPECT_EQ(buscaHash_EnderAberto(ha, chave, &al), 0) << k;
                ASSERT_EQ(insere(ha, registro(chave)), 1) << k;
            } else {
                ASSERT_EQ(resultado, 1) << k;
            }
            ASSERT_EQ(buscaHash_EnderAberto(ha, chave, &al), 1) << k;
            EXPECT_TRUE(mesmoRegistro(al, registro(chave))) << k;
        }
        EXPECT_EQ(insere(ha, registro(1)), 0); // 64 records: full, so none was counted twice
        for (int32_t k = 0; k < 64; k++) {     // and every record is still the one stored
            aluno al = sentinela();
            const int32_t chave = aberto ? 64 * k : k;
            ASSERT_EQ(buscaHash_EnderAberto(ha, chave, &al), 1) << k;
            EXPECT_TRUE(mesmoRegistro(al, registro(chave))) << k;
        }
        liberaHash(ha);
    }
}

TEST(FalhaAlocacao, LiberaHashReleasesEverythingTheTableAllocated) {
    // A full table, so that the first and the last slot hold records too;
    // both disciplines, and duplicate keys, fill it.
    falhaAlocacao::armar(LONG_MAX); // count and track, never fail
    Hash* ha = criaHash(64);
    ASSERT_NE(ha, nullptr);
    for (int32_t m = 0; m < 20; m++) {
        ASSERT_EQ(insereHash(ha, registro(m * 3)), 1);
        ASSERT_EQ(insereHash_EnderAberto(ha, registro(m * 3)), 1); // a second copy
    }
    ASSERT_EQ(insereHash(ha, registro(63)), 1); // the last slot
    for (int32_t m = 100; m < 123; m++) {
        ASSERT_EQ(insereHash_EnderAberto(ha, registro(m)), 1);
    }
    ASSERT_EQ(insereHash_EnderAberto(ha, registro(123)), 0); // full
    const std::size_t antes = falhaAlocacao::vivos();
    liberaHash(ha);
    const std::size_t depois = falhaAlocacao::vivos();
    falhaAlocacao::desarmar();
    // Header, slot array, and the record blocks of 1, 2, 4, 8, 16 and 32
    // records (63 in all) and the last one, cut to the 1 record left.
    EXPECT_EQ(antes, 9U);
    EXPECT_EQ(depois, 0U);
}

} // namespace
