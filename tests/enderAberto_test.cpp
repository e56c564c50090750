// SPDX-License-Identifier: MIT
// Open addressing with linear probing, on small tables whose every slot is
// accounted for.
#include "TabelaHash.h"
#include "registros.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

void insereTodos(Hash* ha, std::initializer_list<int32_t> chaves) {
    for (const int32_t m : chaves) {
        ASSERT_EQ(insereHash_EnderAberto(ha, registro(m)), 1) << m;
    }
}

void encontra(Hash* ha, int32_t m, const aluno& esperado) {
    aluno al = sentinela();
    ASSERT_EQ(buscaHash_EnderAberto(ha, m, &al), 1) << m;
    EXPECT_TRUE(mesmoRegistro(al, esperado)) << m;
}

void naoEncontra(Hash* ha, int32_t m) {
    aluno al = sentinela();
    EXPECT_EQ(buscaHash_EnderAberto(ha, m, &al), 0) << m;
    EXPECT_TRUE(intocado(al)) << m;
}

TEST(EnderAberto, CollidingKeysTakeTheNextFreeSlotsAndWrapAround) {
    auto ha = cria(8);
    insereTodos(ha.get(), {3, 11, 19, 7, 15}); // 3, 4, 5, then 7 and 0
    for (const int32_t m : {3, 11, 19, 7, 15}) {
        encontra(ha.get(), m, registro(m));
    }
    naoEncontra(ha.get(), 27); // home 3: 3, 4, 5, then the empty slot 6
    naoEncontra(ha.get(), 23); // home 7: 7, 0, then the empty slot 1
    EXPECT_EQ(ocupados(ha.get(), 8), (std::vector<int32_t>{0, 3, 4, 5, 7}));
}

// Every home slot against every pair of empty slots, in tables of 11 and 12
// slots: the new record takes whichever empty slot comes first going up from
// its home slot and wrapping past the last, wherever the two lie, and a
// search for it walks the same way. Seen from the home slot, the empty slots
// sit at every distance, near the end of the table and past the wrap.
TEST(EnderAberto, RecordTakesTheFirstEmptySlotGoingUpFromItsHome) {
    for (const int32_t tamanho : {11, 12}) {
        for (int32_t casa = 0; casa < tamanho; casa++) {
            for (int32_t e1 = 0; e1 < tamanho; e1++) {
                for (int32_t e2 = e1 + 1; e2 < tamanho; e2++) {
                    auto ha = cria(tamanho);
                    for (int32_t s = 0; s < tamanho; s++) {
                        if (s != e1 && s != e2) {
                            ASSERT_EQ(insereHash(ha.get(), registro(s)), 1);
                        }
                    }
                    const int32_t chave = casa + 100 * tamanho; // home slot casa
                    const auto distancia = [&](int32_t e) {
                        return (e - casa + tamanho) % tamanho;
                    };
                    const int32_t livre = distancia(e1) < distancia(e2) ? e2 : e1;
                    SCOPED_TRACE(testing::Message() << tamanho << " slots, home " << casa
                                                    << ", empty " << e1 << " and " << e2);
                    ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(chave)), 1);
                    encontra(ha.get(), chave, registro(chave));
                    naoEncontra(ha.get(), chave + tamanho); // same home: stops at the other
                    ASSERT_EQ(insereHash(ha.get(), registro(livre)), 1);
                    for (int32_t s = 0; s < tamanho; s++) { // nothing was overwritten
                        aluno al = sentinela();
                        ASSERT_EQ(buscaHash(ha.get(), s, &al), s != e1 && s != e2 ? 1 : s == livre);
                    }
                }
            }
        }
    }
}

// One empty slot, every home slot: the walk must reach its very last probe,
// and whichever run of the walk that probe lies in (the slots from the home
// one to the end, or those from 0 up to the home one) has to run to its end.
// In the 8-slot table with only slot 2 empty, key 11 (home 3) probes 3 to 7,
// then 0, 1 and last 2, and is stored and found there.
TEST(EnderAberto, OnlyEmptySlotIsReachedByTheLastProbe) {
    for (const int32_t tamanho : {1, 2, 3, 8, 13}) {
        for (int32_t vazio = 0; vazio < tamanho; vazio++) {
            for (int32_t casa = 0; casa < tamanho; casa++) {
                SCOPED_TRACE(testing::Message()
                             << tamanho << " slots, only " << vazio << " empty, home " << casa);
                auto ha = cria(tamanho);
                for (int32_t s = 0; s < tamanho; s++) {
                    if (s != vazio) {
                        ASSERT_EQ(insereHash(ha.get(), registro(s)), 1);
                    }
                }
                const int32_t chave = casa + tamanho; // home slot casa, not stored yet
                naoEncontra(ha.get(), chave);         // stops at the empty slot
                ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(chave, "ultimo")), 1);
                encontra(ha.get(), chave, registro(chave, "ultimo"));
                naoEncontra(ha.get(), chave + tamanho); // full now: probes every slot
                EXPECT_EQ(insereHash_EnderAberto(ha.get(), registro(chave + tamanho)), 0);
                // Every other slot still holds its own record, so the new one
                // is in the empty slot.
                for (int32_t s = 0; s < tamanho; s++) {
                    aluno al = sentinela();
                    ASSERT_EQ(buscaHash(ha.get(), s, &al), s != vazio ? 1 : 0) << s;
                    EXPECT_TRUE(s == vazio || mesmoRegistro(al, registro(s))) << s;
                }
            }
        }
    }
}

TEST(EnderAberto, FullTableRefusesInsertsAndStillSearchesEverySlot) {
    auto ha = cria(8);
    insereTodos(ha.get(), {3, 11, 19, 7, 15, 1, 2, 4}); // 1, 2 and 6 last
    EXPECT_EQ(insereHash_EnderAberto(ha.get(), registro(6)), 0);
    naoEncontra(ha.get(), 27); // probes all eight slots
    for (const int32_t m : {3, 11, 19, 7, 15, 1, 2, 4}) {
        encontra(ha.get(), m, registro(m));
    }
}

TEST(EnderAberto, SearchComparesTheWholeEnrollmentNumber) {
    // -1 and 2147483647 both have the home slot 7 once the sign bit is
    // cleared; they are different keys.
    auto ha = cria(8);
    ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(-1, "menos um")), 1);
    ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(INT32_MAX, "maximo")), 1);
    encontra(ha.get(), INT32_MAX, registro(INT32_MAX, "maximo"));
    encontra(ha.get(), -1, registro(-1, "menos um"));
    naoEncontra(ha.get(), 15);
    EXPECT_EQ(ocupados(ha.get(), 8), (std::vector<int32_t>{0, 7}));
}

TEST(EnderAberto, DuplicateKeysAreBothStoredAndTheFirstIsFound) {
    auto ha = cria(8);
    ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(5, "primeiro")), 1);
    ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(5, "segundo")), 1);
    encontra(ha.get(), 5, registro(5, "primeiro"));
    EXPECT_EQ(ocupados(ha.get(), 8), (std::vector<int32_t>{5, 6}));
}

TEST(EnderAberto, EmptyOrNullTableFindsNothing) {
    auto ha = cria(8);
    for (const int32_t m : {0, 7, -1, INT32_MIN}) {
        naoEncontra(ha.get(), m);
    }
    EXPECT_EQ(insereHash_EnderAberto(nullptr, registro(1)), 0);
    naoEncontra(nullptr, 1);
}

TEST(EnderAberto, BothDisciplinesShareOneTable) {
    auto ha = cria(8);
    for (const int32_t m : {0, 1, 2, 3}) {
        ASSERT_EQ(insereHash(ha.get(), registro(m)), 1);
    }
    // 8 has the home slot 0: open addressing walks on to slot 4.
    ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(8, "oito")), 1);
    encontra(ha.get(), 8, registro(8, "oito"));
    encontra(ha.get(), 2, registro(2));
    aluno al = sentinela();
    EXPECT_EQ(buscaHash(ha.get(), 8, &al), 0); // the home-slot search sees only slot 0
    EXPECT_TRUE(intocado(al));
    EXPECT_EQ(insereHash(ha.get(), registro(12)), 0); // home slot 4 is taken by 8
    EXPECT_EQ(ocupados(ha.get(), 8), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

} // namespace
