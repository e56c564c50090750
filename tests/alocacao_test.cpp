// SPDX-License-Identifier: MIT
// Allocation failures: every allocation that creating a table and storing a
// record make is failed in turn. Each failure is reported, leaves the table
// as it was, and leaks nothing. A removal allocates nothing, and the storage
// it frees takes later inserts without an allocation.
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
    // Both inserts, into a table of 65537 slots whose first 65536 hold keys 0
    // to 65535, which fill the first block of records: the insert of one more
    // key opens the second block. Failed, it stores nothing and counts
    // nothing, so the same insert succeeds once memory is back. Key 65537
    // collides with 0 under open addressing and walks to the last slot, key
    // 65536 has that slot as its free home slot.
    constexpr int32_t tamanho = 65537;
    struct Caso {
        const char* oQue;
        int32_t (*insere)(Hash*, aluno);
        int32_t (*busca)(Hash*, int32_t, aluno*);
        int32_t chave;
    };
    const Caso casos[] = {
        {"insereHash", insereHash, buscaHash, 65536},
        {"insereHash_EnderAberto", insereHash_EnderAberto, buscaHash_EnderAberto, 65537},
    };
    for (const auto& caso : casos) {
        Hash* ha = criaHash(tamanho);
        ASSERT_NE(ha, nullptr);
        ASSERT_EQ(caso.insere(ha, registro(0, "primeiro")), 1);
        for (int32_t k = 1; k < tamanho - 1; k++) {
            ASSERT_EQ(caso.insere(ha, registro(k)), 1) << caso.oQue;
        }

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
    // Blocks of 65536, 131072 and 262144 records: in a table of 262145
    // slots, records 0, 65536 and 196608 open them, the last cut to the
    // 65537 records left; every other insert allocates nothing. Each insert
    // is made to fail once: where it allocates, it stores nothing and the
    // same insert then succeeds; elsewhere it succeeds at once. Under open
    // addressing every odd record's home slot is the even one's before it,
    // so half the inserts walk a step.
    constexpr int32_t tamanho = 262145;
    const int32_t abreBloco[] = {0, 65536, 196608};
    const auto chaveDe = [](bool aberto, int32_t k) {
        return aberto && k % 2 == 1 ? k - 1 + tamanho : k;
    };
    for (const bool aberto : {false, true}) {
        const auto insere = aberto ? insereHash_EnderAberto : insereHash;
        Hash* ha = criaHash(tamanho);
        ASSERT_NE(ha, nullptr);
        for (int32_t k = 0; k < tamanho; k++) {
            const int32_t chave = chaveDe(aberto, k);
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
            ASSERT_TRUE(mesmoRegistro(al, registro(chave))) << k;
        }
        EXPECT_EQ(insere(ha, registro(-1)), 0); // full, so none was counted twice
        for (int32_t k = 0; k < tamanho; k++) { // and every record is still the one stored
            aluno al = sentinela();
            const int32_t chave = chaveDe(aberto, k);
            ASSERT_EQ(buscaHash_EnderAberto(ha, chave, &al), 1) << k;
            ASSERT_TRUE(mesmoRegistro(al, registro(chave))) << k;
        }
        liberaHash(ha);
    }
}

TEST(FalhaAlocacao, LiberaHashReleasesEverythingTheTableAllocated) {
    // Full tables, so that the first and the last slot hold records too: one
    // of 64 slots, filled by both disciplines and duplicate keys, whose
    // records fit in the first block; and one of 196609 slots, whose records
    // fill the blocks of 65536 and 131072 and open a third, cut to 1 record.
    struct Caso {
        int32_t tamanho;
        void (*enche)(Hash*);
        std::size_t alocados; // the header, the slot array and the blocks
    };
    const Caso casos[] = {
        {64,
         [](Hash* ha) {
             for (int32_t m = 0; m < 20; m++) {
                 ASSERT_EQ(insereHash(ha, registro(m * 3)), 1);
                 ASSERT_EQ(insereHash_EnderAberto(ha, registro(m * 3)), 1); // a second copy
             }
             ASSERT_EQ(insereHash(ha, registro(63)), 1); // the last slot
             for (int32_t m = 100; m < 123; m++) {
                 ASSERT_EQ(insereHash_EnderAberto(ha, registro(m)), 1);
             }
         },
         3},
        {196609,
         [](Hash* ha) {
             for (int32_t m = 0; m < 196609; m++) {
                 ASSERT_EQ(insereHash(ha, registro(m)), 1);
             }
         },
         5},
    };
    for (const auto& caso : casos) {
        falhaAlocacao::armar(LONG_MAX); // count and track, never fail
        Hash* ha = criaHash(caso.tamanho);
        ASSERT_NE(ha, nullptr);
        caso.enche(ha);
        EXPECT_EQ(insereHash_EnderAberto(ha, registro(-1)), 0) << caso.tamanho; // full
        const std::size_t antes = falhaAlocacao::vivos();
        liberaHash(ha);
        const std::size_t depois = falhaAlocacao::vivos();
        falhaAlocacao::desarmar();
        EXPECT_EQ(antes, caso.alocados) << caso.tamanho;
        EXPECT_EQ(depois, 0U) << caso.tamanho;
    }
}

// A table of 196609 slots, full: blocks of 65536, 131072 and 1 records,
// five allocations with the header and the slot array. The sixth is armed
// to fail, so that any allocation by the removals or the inserts that
// refill the storage they freed shows. Emptied down to 65535 records, the
// table frees the last block (a whole block below the next record), and
// keeps the one of 131072, spare, even when empty; refilled, it stores
// 196608 records without allocating, and only the last block's record
// allocates again.
TEST(FalhaAlocacao, RemovalAllocatesNothingAndItsStorageTakesLaterInserts) {
    constexpr int32_t tamanho = 196609;
    falhaAlocacao::armar(6);
    Hash* ha = criaHash(tamanho);
    ASSERT_NE(ha, nullptr);
    for (int32_t m = 0; m < tamanho; m++) {
        ASSERT_EQ(insereHash(ha, registro(m)), 1);
    }
    EXPECT_EQ(falhaAlocacao::vivos(), 5U);
    // Removed from key 1 up, by both disciplines in turn, so that the last
    // record moves into each freed place; key 0 last.
    for (int32_t m = 1; m < tamanho; m++) {
        const auto remove = m % 2 == 0 ? removeHash : removeHash_EnderAberto;
        ASSERT_EQ(remove(ha, m), 1) << m;
        const int32_t restam = tamanho - m;
        if (restam == 65536) {
            EXPECT_EQ(falhaAlocacao::vivos(), 5U);
        } else if (restam == 65535) {
            EXPECT_EQ(falhaAlocacao::vivos(), 4U); // the block of 1 record freed
        }
    }
    aluno al = sentinela();
    ASSERT_EQ(buscaHash(ha, 0, &al), 1);
    EXPECT_TRUE(mesmoRegistro(al, registro(0)));
    ASSERT_EQ(removeHash(ha, 0), 1);
    EXPECT_EQ(falhaAlocacao::vivos(), 4U); // the blocks of 65536 and 131072 kept

    for (int32_t m = 0; m < tamanho - 1; m++) {
        ASSERT_EQ(insereHash_EnderAberto(ha, registro(m + tamanho)), 1) << m;
    }
    EXPECT_FALSE(falhaAlocacao::falhou());
    EXPECT_EQ(insereHash_EnderAberto(ha, registro(-1)), 0); // the sixth allocation, failed
    EXPECT_TRUE(falhaAlocacao::falhou());
    EXPECT_EQ(falhaAlocacao::vivos(), 4U);
    falhaAlocacao::desarmar();
    EXPECT_EQ(insereHash_EnderAberto(ha, registro(-1)), 1);
    for (int32_t m = 0; m < tamanho - 1; m++) {
        ASSERT_EQ(buscaHash_EnderAberto(ha, m + tamanho, &al), 1) << m;
        ASSERT_TRUE(mesmoRegistro(al, registro(m + tamanho))) << m;
    }
    liberaHash(ha);
}

} // namespace
