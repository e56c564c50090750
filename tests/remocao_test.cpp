// SPDX-License-Identifier: MIT
// Removal by both disciplines, on small tables whose every slot is worked
// out by hand: a removed record's slot becomes a tombstone, which searches
// pass, inserts reuse, and which no removal or home-slot search takes for a
// record.
#include "TabelaHash.h"
#include "registros.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One operation of a case and its expected result. For a search, nome is
// the name of the record it must find (with a result of 1).
enum class Op {
    insere,       // insereHash
    insereAberto, // insereHash_EnderAberto
    remove,       // removeHash
    removeAberto, // removeHash_EnderAberto
    busca,        // buscaHash
    buscaAberto,  // buscaHash_EnderAberto
};

struct Passo {
    Op op;
    int32_t chave;
    int32_t resultado;
    const char* nome;
};

struct Caso {
    const char* oQue;
    int32_t tamanho;
    std::vector<Passo> passos;
    std::vector<int32_t> ocupados; // the slots that hold a record at the end
};

void executa(Hash* ha, const Passo& p, std::size_t i) {
    SCOPED_TRACE(testing::Message() << "step " << i << ", key " << p.chave);
    const char* nome = p.nome != nullptr ? p.nome : "Aluno";
    switch (p.op) {
    case Op::insere:
        EXPECT_EQ(insereHash(ha, registro(p.chave, nome)), p.resultado);
        return;
    case Op::insereAberto:
        EXPECT_EQ(insereHash_EnderAberto(ha, registro(p.chave, nome)), p.resultado);
        return;
    case Op::remove:
        EXPECT_EQ(removeHash(ha, p.chave), p.resultado);
        return;
    case Op::removeAberto:
        EXPECT_EQ(removeHash_EnderAberto(ha, p.chave), p.resultado);
        return;
    case Op::busca:
    case Op::buscaAberto:
        break;
    }
    aluno al = sentinela();
    const int32_t r =
        p.op == Op::busca ? buscaHash(ha, p.chave, &al) : buscaHash_EnderAberto(ha, p.chave, &al);
    EXPECT_EQ(r, p.resultado);
    if (p.resultado == 1) {
        EXPECT_TRUE(mesmoRegistro(al, registro(p.chave, nome)));
    } else {
        EXPECT_TRUE(intocado(al));
    }
}

using O = Op;

// Slot by slot, in tables of 8 slots (key k's home slot is k mod 8) and of 4.
const Caso casos[] = {
    {"open addressing: a search passes the tombstone, an insert reuses it",
     8,
     {
         {O::insereAberto, 3, 1, nullptr},  // slot 3
         {O::insereAberto, 11, 1, nullptr}, // slot 4
         {O::insereAberto, 19, 1, nullptr}, // slot 5
         {O::removeAberto, 11, 1, nullptr}, // slot 4 becomes a tombstone
         {O::buscaAberto, 19, 1, nullptr},  // 3, the tombstone 4, then 5
         {O::buscaAberto, 11, 0, nullptr},  // 3, 4 (its own tombstone), 5, empty 6
         {O::buscaAberto, 27, 0, nullptr},  // home 3: up to the empty slot 6
         {O::removeAberto, 11, 0, nullptr}, // removed already
         {O::removeAberto, 27, 0, nullptr}, // never stored
         {O::insereAberto, 27, 1, nullptr}, // the tombstone 4, before the empty 6
         {O::buscaAberto, 27, 1, nullptr},
         {O::buscaAberto, 19, 1, nullptr},
     },
     {3, 4, 5}},
    {"home slot: only a record of the key in its home slot is removed",
     8,
     {
         {O::insere, 3, 1, nullptr},
         {O::remove, 11, 0, nullptr}, // home 3 holds another key
         {O::remove, 4, 0, nullptr},  // empty home slot
         {O::remove, 3, 1, nullptr},
         {O::remove, 3, 0, nullptr}, // its home slot is a tombstone of the key
         {O::busca, 3, 0, nullptr},
         {O::insere, 11, 1, nullptr}, // into the tombstone of its home slot
         {O::busca, 11, 1, nullptr},
         {O::remove, 11, 1, nullptr},
         {O::insere, 3, 1, "de volta"},
         {O::busca, 3, 1, "de volta"},
     },
     {3}},
    {"a shared table: each discipline passes and reuses the other's tombstones",
     8,
     {
         {O::insere, 3, 1, nullptr},        // slot 3
         {O::insereAberto, 11, 1, nullptr}, // slot 4
         {O::remove, 3, 1, nullptr},        // slot 3 becomes a tombstone
         {O::buscaAberto, 11, 1, nullptr},  // past the tombstone at its home
         {O::busca, 11, 0, nullptr},        // not in its home slot
         {O::remove, 11, 0, nullptr},       // nor removed from it
         {O::buscaAberto, 3, 0, nullptr},   // its tombstone 3, then 4, then empty 5
         {O::removeAberto, 11, 1, nullptr}, // slot 4 a tombstone too
         {O::buscaAberto, 11, 0, nullptr},
         {O::insereAberto, 19, 1, nullptr}, // the first tombstone, slot 3
         {O::buscaAberto, 19, 1, nullptr},
         {O::busca, 19, 1, nullptr},  // which is its home slot
         {O::insere, 12, 1, nullptr}, // home 4, a tombstone
     },
     {3, 4}},
    {"duplicate keys: the first along the sequence is found and removed",
     8,
     {
         {O::insereAberto, 5, 1, "a"}, // slot 5
         {O::insereAberto, 5, 1, "b"}, // slot 6
         {O::removeAberto, 5, 1, nullptr},
         {O::buscaAberto, 5, 1, "b"},
         {O::insereAberto, 5, 1, "c"}, // slot 5 again, before "b"
         {O::buscaAberto, 5, 1, "c"},  // the first along the sequence, not the first inserted
         {O::removeAberto, 5, 1, nullptr},
         {O::buscaAberto, 5, 1, "b"},
         {O::removeAberto, 5, 1, nullptr},
         {O::buscaAberto, 5, 0, nullptr},
         {O::removeAberto, 5, 0, nullptr},
     },
     {}},
    {"past the end of the array: tombstones across the wrap-around",
     8,
     {
         {O::insereAberto, 7, 1, nullptr},  // slot 7
         {O::insereAberto, 15, 1, nullptr}, // slot 0
         {O::insereAberto, 23, 1, nullptr}, // slot 1
         {O::removeAberto, 15, 1, nullptr}, // 23, the last record, takes its storage
         {O::buscaAberto, 23, 1, nullptr},  // 7, the tombstone 0, then 1
         {O::removeAberto, 7, 1, nullptr},
         {O::buscaAberto, 23, 1, nullptr},  // two tombstones, then 1
         {O::insereAberto, 31, 1, nullptr}, // slot 7
         {O::insereAberto, 39, 1, nullptr}, // slot 0
         {O::buscaAberto, 39, 1, nullptr},
         {O::removeAberto, 23, 1, nullptr},
         {O::buscaAberto, 39, 1, nullptr},
         {O::buscaAberto, 31, 1, nullptr},
     },
     {0, 7}},
    {"no empty slot: a search sees every slot once, an insert takes the tombstone",
     4,
     {
         {O::insereAberto, 0, 1, nullptr},
         {O::insereAberto, 1, 1, nullptr},
         {O::insereAberto, 2, 1, nullptr},
         {O::insereAberto, 3, 1, nullptr},
         {O::insereAberto, 4, 0, nullptr}, // full
         {O::removeAberto, 2, 1, nullptr}, // a tombstone and no empty slot
         {O::buscaAberto, 6, 0, nullptr},  // home 2: 2, 3, 0, 1, and no more
         {O::buscaAberto, 1, 1, nullptr},
         {O::insereAberto, 6, 1, nullptr}, // slot 2
         {O::insereAberto, 7, 0, nullptr}, // full again
         {O::removeAberto, 0, 1, nullptr},
         {O::removeAberto, 1, 1, nullptr},
         {O::removeAberto, 6, 1, nullptr},
         {O::buscaAberto, 4, 0, nullptr}, // three tombstones and 3: every slot
         {O::buscaAberto, 3, 1, nullptr},
         {O::insere, 5, 1, nullptr}, // home 1, a tombstone
         {O::removeAberto, 3, 1, nullptr},
         {O::buscaAberto, 5, 1, nullptr},
     },
     {1}},
    {"a key stored twice across the end of the array: the second is found past the tombstone",
     8,
     {
         {O::insereAberto, 7, 1, "primeiro"}, // slot 7
         {O::insereAberto, 7, 1, "segundo"},  // slot 0
         {O::removeAberto, 7, 1, nullptr},    // slot 7 a tombstone, slot 0 taken
         {O::buscaAberto, 7, 1, "segundo"},
     },
     {0}},
    {"a removal before an empty slot empties it and the tombstones before it",
     8,
     {
         {O::insereAberto, 3, 1, nullptr},  // slot 3
         {O::insereAberto, 11, 1, nullptr}, // slot 4
         {O::insereAberto, 19, 1, nullptr}, // slot 5
         {O::removeAberto, 11, 1, nullptr}, // slot 4 a tombstone
         {O::removeAberto, 19, 1, nullptr}, // slot 6 is empty: slots 5 and 4 become empty
         {O::buscaAberto, 3, 1, nullptr},
         {O::buscaAberto, 11, 0, nullptr},
         {O::buscaAberto, 19, 0, nullptr},
         {O::insereAberto, 27, 1, nullptr}, // slot 4
     },
     {3, 4}},
    // Before the rebuild: 0:11 1:12 2:empty 3:a 4:b 5:5 6:c 7:7, keys 3 and
    // 11 of home 3, 12 of home 4, 5 in its home slot. Removing 3 ("a") and
    // 7 leaves two tombstones, more than half the three free slots, and the
    // sweep from slot 3, after the empty slot 2, moves b to 3, c to 4, 11 to
    // 6 and 12 to 7: each to the first slot from its home that the sweep
    // has left empty, 5 staying in its home slot.
    {"a rebuild moves records back along their own sequences, in order",
     8,
     {
         {O::insereAberto, 3, 1, "a"},      // slot 3
         {O::insereAberto, 3, 1, "b"},      // slot 4
         {O::insere, 5, 1, nullptr},        // slot 5, its home slot
         {O::insereAberto, 3, 1, "c"},      // slot 6
         {O::insereAberto, 7, 1, nullptr},  // slot 7
         {O::insereAberto, 11, 1, nullptr}, // home 3: slot 0
         {O::insereAberto, 12, 1, nullptr}, // home 4: slot 1
         {O::removeAberto, 3, 1, nullptr},  // slot 3 a tombstone
         {O::removeAberto, 7, 1, nullptr},  // slot 7 a tombstone, then the rebuild
         {O::buscaAberto, 3, 1, "b"},       // now in slot 3
         {O::busca, 5, 1, nullptr},         // still in its home slot
         {O::buscaAberto, 11, 1, nullptr},  // slot 6
         {O::buscaAberto, 12, 1, nullptr},  // slot 7
         {O::removeAberto, 3, 1, nullptr},  // b
         {O::buscaAberto, 3, 1, "c"},       // slot 4
         {O::insereAberto, 3, 1, "d"},      // slot 3, b's, before c
         {O::buscaAberto, 3, 1, "d"},
     },
     {3, 4, 5, 6, 7}},
    // A full table of one key, its first record removed: the tombstone is
    // the only free slot, so the rebuild first moves each record back over
    // it, b to 1, c to 2, d to 3, which empties slot 0.
    {"a rebuild of a table with no empty slot keeps one key's order",
     4,
     {
         {O::insereAberto, 1, 1, "a"}, // slot 1
         {O::insereAberto, 1, 1, "b"}, // slot 2
         {O::insereAberto, 1, 1, "c"}, // slot 3
         {O::insereAberto, 1, 1, "d"}, // slot 0
         {O::removeAberto, 1, 1, nullptr},
         {O::buscaAberto, 1, 1, "b"},
         {O::removeAberto, 1, 1, nullptr},
         {O::buscaAberto, 1, 1, "c"},
         {O::insere, 2, 0, nullptr}, // slot 2 holds c
         {O::insere, 0, 1, nullptr}, // slot 0 is free
     },
     {0, 2, 3}},
};

TEST(Remocao, CasesWorkedOutSlotBySlot) {
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.oQue);
        const Tabela ha = cria(caso.tamanho);
        for (std::size_t i = 0; i < caso.passos.size(); i++) {
            executa(ha.get(), caso.passos[i], i);
        }
        EXPECT_EQ(ocupados(ha.get(), caso.tamanho), caso.ocupados);
    }
}

TEST(Remocao, NullTableAndEmptyTableRemoveNothing) {
    EXPECT_EQ(removeHash(nullptr, 1), 0);
    EXPECT_EQ(removeHash_EnderAberto(nullptr, 1), 0);
    const Tabela ha = cria(1);
    EXPECT_EQ(removeHash(ha.get(), 0), 0);
    EXPECT_EQ(removeHash_EnderAberto(ha.get(), 0), 0);
    ASSERT_EQ(insereHash(ha.get(), registro(0)), 1);
    EXPECT_EQ(removeHash_EnderAberto(ha.get(), 1), 0); // the one slot holds another key
    EXPECT_EQ(removeHash(ha.get(), 0), 1);
    EXPECT_EQ(insereHash_EnderAberto(ha.get(), registro(1)), 1); // the one slot, a tombstone
    EXPECT_EQ(insereHash_EnderAberto(ha.get(), registro(2)), 0); // full
}

// A removal moves the last record into the removed one's storage: every
// other record, whole, stays found by its key, whichever is removed, in
// whatever order, and the storage freed is used again. 40 keys in 64 slots,
// in runs of colliding keys (k and k + 64 share a home slot), removed from
// the first, the last and the middle of the insertion order in turn.
TEST(Remocao, RecordsStayWholeAsTheLastOneMovesIntoTheFreedStorage) {
    constexpr int32_t tamanho = 64;
    const Tabela ha = cria(tamanho);
    std::vector<int32_t> presentes;
    for (int32_t i = 0; i < 40; i++) {
        const int32_t chave = (i % 20) + (i / 20) * tamanho; // 0..19, then 64..83
        ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(chave, "primeiro")), 1);
        presentes.push_back(chave);
    }
    const auto confere = [&] {
        for (const int32_t chave : presentes) {
            aluno al = sentinela();
            ASSERT_EQ(buscaHash_EnderAberto(ha.get(), chave, &al), 1) << chave;
            ASSERT_TRUE(mesmoRegistro(al, registro(chave, "primeiro"))) << chave;
        }
    };
    for (int vez = 0; vez < 30; vez++) {
        const std::size_t i = vez % 3 == 0   ? 0
                              : vez % 3 == 1 ? presentes.size() - 1
                                             : presentes.size() / 2;
        const int32_t chave = presentes[i];
        presentes.erase(presentes.begin() + static_cast<std::ptrdiff_t>(i));
        ASSERT_EQ(removeHash_EnderAberto(ha.get(), chave), 1) << chave;
        aluno al = sentinela();
        EXPECT_EQ(buscaHash_EnderAberto(ha.get(), chave, &al), 0) << chave;
        confere();
    }
    // The 30 freed records' storage takes 30 new ones, and with the 10 left
    // they fill 40 of the 64 slots again.
    for (int32_t k = 0; k < 30; k++) {
        ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(1000 + k, "primeiro")), 1);
        presentes.push_back(1000 + k);
    }
    confere();
    EXPECT_EQ(ocupados(ha.get(), tamanho).size(), 40U);
}

} // namespace
