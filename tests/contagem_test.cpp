// SPDX-License-Identifier: MIT
// How many slots the open-addressing walk reads, counted by the library built
// with TABELAHASH_CONTAGEM (contagem.h). A walk that goes past the slot that
// should end it still returns the right result, only later, so the other
// tests cannot see it: these bound the count instead of timing it.
//
// A walk reads its slots in groups (of four, or of eight from SSE2) from
// where it starts, and a group never crosses the end of the array, so it
// reads at most the slots from its home to the one that ends it, plus the
// rest of that one's group: the distance d from the home slot to that slot,
// plus 8.
#include "TabelaHash.h"
#include "contagem.h"
#include "registros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The slots read by one call.
template <typename F> std::uint64_t slotsLidosPor(F chamada) {
    contagem::slotsLidos = 0;
    chamada();
    return contagem::slotsLidos;
}

constexpr std::uint64_t maiorGrupo = 8;

// 2^20 slots in runs of twelve occupied and four empty: slot s is empty
// when (s + 6) mod 16 is 12 to 15, so slots 6 to 9 are, and 2^20 being a
// multiple of 16, a run of twelve crosses the end of the array, from slot
// 2^20 - 6 to slot 5. From a home slot h, with p = (h + 6) mod 16, the first
// empty slot lies 12 - p slots on when p is below 12, and is h itself
// otherwise.
constexpr int32_t tamanhoCorridas = 1 << 20;
constexpr int32_t periodo = 16;
constexpr int32_t ocupadosPorCorrida = 12;
constexpr int32_t desvioCorrida = 6;

bool ocupadoNasCorridas(int32_t s) {
    return (s + desvioCorrida) % periodo < ocupadosPorCorrida;
}

int32_t distanciaAoVazio(int32_t casa) {
    const int32_t p = (casa + desvioCorrida) % periodo;
    return p < ocupadosPorCorrida ? ocupadosPorCorrida - p : 0;
}

Tabela tabelaDeCorridas() {
    Tabela ha = cria(tamanhoCorridas);
    for (int32_t s = 0; s < tamanhoCorridas; s++) {
        if (ocupadoNasCorridas(s)) {
            EXPECT_EQ(insereHash(ha.get(), registro(s)), 1) << s;
        }
    }
    return ha;
}

// The home slots of the cases: every slot of the run that crosses the end
// of the array and of the four empty slots after it, and every slot of a run
// in the middle of the array and near its end.
std::vector<int32_t> casasDosCasos() {
    std::vector<int32_t> casas;
    for (int32_t s = tamanhoCorridas - desvioCorrida; s < tamanhoCorridas; s++) {
        casas.push_back(s);
    }
    for (int32_t s = 0; s < periodo - desvioCorrida; s++) {
        casas.push_back(s);
    }
    for (const int32_t inicio :
         {(tamanhoCorridas / 2) - desvioCorrida, tamanhoCorridas - (3 * periodo) - desvioCorrida}) {
        for (int32_t s = inicio; s < inicio + periodo; s++) {
            casas.push_back(s);
        }
    }
    return casas;
}

// A search for a key that is not stored ends at the first empty slot, and
// reads the slots up to it and no more than a group past it: at 2^20 slots, a
// walk that does not stop there would read on to the end of the table.
TEST(SlotsLidos, SearchOfAnAbsentKeyReadsUpToTheFirstEmptySlot) {
    const Tabela ha = tabelaDeCorridas();
    for (const int32_t casa : casasDosCasos()) {
        const int32_t chave = casa + tamanhoCorridas; // home slot casa, not stored
        const auto d = static_cast<std::uint64_t>(distanciaAoVazio(casa));
        aluno al = sentinela();
        const std::uint64_t lidos =
            slotsLidosPor([&] { EXPECT_EQ(buscaHash_EnderAberto(ha.get(), chave, &al), 0); });
        EXPECT_TRUE(intocado(al));
        EXPECT_GE(lidos, d + 1) << "home " << casa;
        EXPECT_LE(lidos, d + maiorGrupo) << "home " << casa;
    }
}

// The same walk for an insert, which stores the key in that empty slot, and
// then for a search, which finds it there. Each case takes a run of its own,
// the p-th run after the one at the array's end for p = (home + 6) mod 16,
// so that no insert changes another case's walk; the case of p = 0 is the
// run that crosses the end.
TEST(SlotsLidos, InsertAndSearchOfAKeyReadUpToItsSlot) {
    const Tabela ha = tabelaDeCorridas();
    for (int32_t p = 0; p < periodo; p++) {
        const int32_t casa = (p == 0 ? tamanhoCorridas : p * periodo) - desvioCorrida + p;
        ASSERT_EQ((casa + desvioCorrida) % periodo, p);
        const int32_t chave = casa + 3 * tamanhoCorridas;
        const auto d = static_cast<std::uint64_t>(distanciaAoVazio(casa));
        std::uint64_t lidos =
            slotsLidosPor([&] { EXPECT_EQ(insereHash_EnderAberto(ha.get(), registro(chave)), 1); });
        EXPECT_GE(lidos, d + 1) << "insert, home " << casa;
        EXPECT_LE(lidos, d + maiorGrupo) << "insert, home " << casa;
        aluno al = sentinela();
        lidos = slotsLidosPor([&] { EXPECT_EQ(buscaHash_EnderAberto(ha.get(), chave, &al), 1); });
        EXPECT_TRUE(mesmoRegistro(al, registro(chave))) << casa;
        EXPECT_GE(lidos, d + 1) << "search, home " << casa;
        EXPECT_LE(lidos, d + maiorGrupo) << "search, home " << casa;
    }
}

// A full table refuses an insert by its count of records, reading no slot;
// a search of an absent key there reads every slot once, and no more.
TEST(SlotsLidos, FullTableRefusesAnInsertUnreadAndASearchReadsEachSlotOnce) {
    for (const int32_t tamanho : {1, 7, 1000, 4099}) {
        SCOPED_TRACE(testing::Message() << tamanho << " slots");
        const Tabela ha = cria(tamanho);
        for (int32_t s = 0; s < tamanho; s++) {
            ASSERT_EQ(insereHash(ha.get(), registro(s)), 1);
        }
        for (const int32_t casa : {0, tamanho / 2, tamanho - 1}) {
            const int32_t chave = casa + tamanho; // home slot casa
            EXPECT_EQ(slotsLidosPor(
                          [&] { EXPECT_EQ(insereHash_EnderAberto(ha.get(), registro(chave)), 0); }),
                      0U)
                << "home " << casa;
            aluno al = sentinela();
            EXPECT_EQ(
                slotsLidosPor([&] { EXPECT_EQ(buscaHash_EnderAberto(ha.get(), chave, &al), 0); }),
                static_cast<std::uint64_t>(tamanho))
                << "home " << casa;
            EXPECT_TRUE(intocado(al));
        }
    }
}

// The last slot of a run, the one before its empty slots.
bool ultimoDaCorrida(int32_t s) {
    return (s + desvioCorrida) % periodo == ocupadosPorCorrida - 1;
}

// The same table with the records of the cases' runs removed but the last
// of each, which leaves tombstones where they were, the next slot of each
// being taken: a search passes the tombstones and still reads up to the
// first empty slot, and no more than a group past it. A search of a removed
// key stops at its own tombstone, the home slot here, and walks again from
// there past it: it reads that first group, then the walk, a group more (the
// tombstone's, read again). Once the last record of each run goes too, its
// next slot is empty, so it and every tombstone before it become empty: a
// search from any slot of the run then reads one group. An insert then
// stores the key into its home slot, reading only that group.
TEST(SlotsLidos, WalksPassTombstonesAndARunRemovedToItsEndIsEmptyAgain) {
    const Tabela ha = tabelaDeCorridas();
    const std::vector<int32_t> casas = casasDosCasos();
    for (const int32_t s : casas) {
        if (ocupadoNasCorridas(s) && !ultimoDaCorrida(s)) {
            ASSERT_EQ(removeHash(ha.get(), s), 1) << s;
        }
    }
    for (const int32_t casa : casas) {
        const auto d = static_cast<std::uint64_t>(distanciaAoVazio(casa));
        aluno al = sentinela();
        const int32_t ausente = casa + tamanhoCorridas; // home slot casa, never stored
        std::uint64_t lidos =
            slotsLidosPor([&] { EXPECT_EQ(buscaHash_EnderAberto(ha.get(), ausente, &al), 0); });
        EXPECT_GE(lidos, d + 1) << "absent key, home " << casa;
        EXPECT_LE(lidos, d + maiorGrupo) << "absent key, home " << casa;
        if (!ocupadoNasCorridas(casa) || ultimoDaCorrida(casa)) {
            continue;
        }
        lidos = slotsLidosPor([&] { EXPECT_EQ(buscaHash_EnderAberto(ha.get(), casa, &al), 0); });
        EXPECT_TRUE(intocado(al));
        EXPECT_GE(lidos, d + 1) << "removed key, home " << casa;
        EXPECT_LE(lidos, d + 3 * maiorGrupo) << "removed key, home " << casa;
    }
    for (const int32_t s : casas) {
        if (ultimoDaCorrida(s)) {
            ASSERT_EQ(removeHash_EnderAberto(ha.get(), s), 1) << s;
        }
    }
    for (const int32_t casa : casas) {
        aluno al = sentinela();
        for (const int32_t chave : {casa, casa + tamanhoCorridas}) {
            EXPECT_LE(
                slotsLidosPor([&] { EXPECT_EQ(buscaHash_EnderAberto(ha.get(), chave, &al), 0); }),
                maiorGrupo)
                << "key " << chave << ", home " << casa;
        }
        const int32_t chave = casa + 2 * tamanhoCorridas;
        EXPECT_LE(
            slotsLidosPor([&] { EXPECT_EQ(insereHash_EnderAberto(ha.get(), registro(chave)), 1); }),
            maiorGrupo)
            << "insert, home " << casa;
        EXPECT_EQ(buscaHash(ha.get(), chave, &al), 1) << "stored in its home slot " << casa;
    }
}

// A full table whose every record is in its home slot, one of them then
// removed: the tombstone would leave no empty slot, so the table rebuilds,
// and with nothing to move the removed slot ends empty. A search of an
// absent key reads from its home slot, 0, up to that slot and no more than
// a group past it, and an insert fills it; the table is then full, and the
// next insert is refused unread.
TEST(SlotsLidos, RemovalFromAFullTableLeavesAnEmptySlot) {
    for (const int32_t tamanho : {7, 1000, 4099}) {
        SCOPED_TRACE(testing::Message() << tamanho << " slots");
        const Tabela ha = cria(tamanho);
        for (int32_t s = 0; s < tamanho; s++) {
            ASSERT_EQ(insereHash(ha.get(), registro(s)), 1);
        }
        const int32_t removido = tamanho / 2;
        ASSERT_EQ(removeHash_EnderAberto(ha.get(), removido), 1);
        const auto d = static_cast<std::uint64_t>(removido); // from home slot 0
        aluno al = sentinela();
        std::uint64_t lidos =
            slotsLidosPor([&] { EXPECT_EQ(buscaHash_EnderAberto(ha.get(), tamanho, &al), 0); });
        EXPECT_GE(lidos, d + 1);
        EXPECT_LE(lidos, d + maiorGrupo);
        lidos = slotsLidosPor(
            [&] { EXPECT_EQ(insereHash_EnderAberto(ha.get(), registro(tamanho)), 1); });
        EXPECT_GE(lidos, d + 1);
        EXPECT_LE(lidos, d + maiorGrupo);
        EXPECT_EQ(
            slotsLidosPor([&] { EXPECT_EQ(insereHash_EnderAberto(ha.get(), registro(-1)), 0); }),
            0U);
        EXPECT_EQ(buscaHash_EnderAberto(ha.get(), tamanho, &al), 1);
    }
}

// A table that removes and inserts in turn: 2^15 random keys in 2^16
// slots, then 100 cycles of removing half of them and inserting as many new
// ones. Tombstones stay below half the free slots, so at most 3/4 of the
// slots are not empty, where a miss along linear probing makes
// (1 + 1/(1 - 3/4)^2) / 2 = 8.5 probes on average; read in groups of up to
// eight from the home slot, that is under 8.5 + 8 slots. Without the
// rebuild the tombstones take every empty slot and a miss reads most of the
// table; a fresh table of the same keys, at load 1/2, reads about 2.5 + 8.
TEST(SlotsLidos, MissesAfterManyCyclesOfRemovalsAndInsertsStayShort) {
    constexpr int32_t tamanho = 1 << 16;
    constexpr int32_t registros = tamanho / 2;
    constexpr int ciclos = 100;
    constexpr double limite = 8.5 + maiorGrupo;
    std::mt19937 gerador(26);
    std::uniform_int_distribution<int32_t> chaves(0, INT32_MAX);
    // Keys of a pair ending in 0 are stored, so keys ending in 1 are misses.
    const auto novaChave = [&] { return chaves(gerador) & ~1; };
    const Tabela ha = cria(tamanho);
    std::vector<int32_t> presentes;
    for (int32_t i = 0; i < registros; i++) {
        presentes.push_back(novaChave());
        ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(presentes.back())), 1);
    }
    for (int c = 0; c < ciclos; c++) {
        std::shuffle(presentes.begin(), presentes.end(), gerador);
        for (int32_t i = 0; i < registros / 2; i++) {
            ASSERT_EQ(removeHash_EnderAberto(ha.get(), presentes[static_cast<std::size_t>(i)]), 1);
            presentes[static_cast<std::size_t>(i)] = novaChave();
            ASSERT_EQ(
                insereHash_EnderAberto(ha.get(), registro(presentes[static_cast<std::size_t>(i)])),
                1);
        }
    }
    constexpr int buscas = 20000;
    contagem::slotsLidos = 0;
    for (int i = 0; i < buscas; i++) {
        aluno al = sentinela();
        ASSERT_EQ(buscaHash_EnderAberto(ha.get(), chaves(gerador) | 1, &al), 0);
    }
    EXPECT_LE(static_cast<double>(contagem::slotsLidos) / buscas, limite);
    for (const int32_t chave : presentes) {
        aluno al = sentinela();
        ASSERT_EQ(buscaHash_EnderAberto(ha.get(), chave, &al), 1) << chave;
    }
}

} // namespace
