// SPDX-License-Identifier: MIT
// Large tables. The largest, INT32_MAX slots, has its slots asked for as
// zeroed memory that the system hands out lazily (16 GiB of address space, a
// few megabytes resident for this test), so it runs wherever that much
// address space can be reserved, and is skipped elsewhere. A table past 2^22
// records holds about 240 MB, in a 32-bit process too. Labelled "lento" in
// CTest: ctest -LE lento leaves them out.
#include "TabelaHash.h"
#include "registros.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#ifdef __linux__
#include <unistd.h>
#endif

namespace {

// With INT32_MAX slots the linear sequence of the last slot, 2^31 - 2, runs
// in three pieces: attempt 0 is that slot; attempt 1 gives u = 2^31 - 1,
// which modulo INT32_MAX is slot 0; attempt 2 wraps past the sign bit to
// INT32_MIN, masked to 0, so slot 0 again; then 1, 2, 3 and so on. With the
// last slot and slots 0 and 1 taken, a key whose home is the last slot goes
// to slot 2, at attempt 4, in the third piece.
TEST(TabelaEnorme, WalkFromTheLastSlotWrapsPastTheSignBit) {
    Tabela ha = cria(INT32_MAX);
    if (!ha) {
        GTEST_SKIP() << "no 16 GiB of address space for INT32_MAX slots here";
    }
    constexpr int32_t ultimo = INT32_MAX - 1;
    for (const int32_t m : {ultimo, 0, 1}) {
        ASSERT_EQ(insereHash(ha.get(), registro(m)), 1) << m;
    }
    // -2 with its sign bit cleared is 2^31 - 2: the last slot is its home.
    ASSERT_EQ(chaveDivisao_Matricula(-2, INT32_MAX), ultimo);
    ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(-2, "terceira volta")), 1);
    aluno al = sentinela();
    ASSERT_EQ(buscaHash_EnderAberto(ha.get(), -2, &al), 1);
    EXPECT_TRUE(mesmoRegistro(al, registro(-2, "terceira volta")));
    // It is in slot 2: the home-slot insert of key 2 is refused.
    EXPECT_EQ(insereHash(ha.get(), registro(2)), 0);
    // INT32_MAX has the home slot 0 (2^31 - 1 modulo itself) and walks on
    // past 1 and 2 to slot 3.
    ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(INT32_MAX, "maximo")), 1);
    EXPECT_EQ(insereHash(ha.get(), registro(3)), 0);
    ASSERT_EQ(buscaHash_EnderAberto(ha.get(), INT32_MAX, &al), 1);
    EXPECT_TRUE(mesmoRegistro(al, registro(INT32_MAX, "maximo")));
    // -1, never stored, also has the home slot 0: the search stops at slot 4.
    al = sentinela();
    EXPECT_EQ(buscaHash_EnderAberto(ha.get(), -1, &al), 0);
    EXPECT_TRUE(intocado(al));
}

// A table of 2^22 + 2^16 slots, filled by each discipline and every record
// found. Its records reach block 6, which holds records 2^22 - 2^16 to
// 2^23 - 2^16 - 1 (references from 2^22 up, whose bit length the table of
// bit lengths gives from their bits above bit 21), cut here to its first
// 2^17: record 4,128,768 is the first one there.
constexpr int32_t tamanhoGrande = (1 << 22) + (1 << 16);

// Every slot's record is found, whole, by search, and no other key is:
// returns the first key that is not, or -1.
template <typename Busca, typename Chave>
int32_t primeiraFalta(Hash* ha, Busca busca, Chave chaveDe) {
    for (int32_t i = 0; i < tamanhoGrande; i++) {
        const int32_t m = chaveDe(i);
        aluno al = sentinela();
        if (busca(ha, m, &al) != 1 || !mesmoRegistro(al, registro(m))) {
            return m;
        }
    }
    return -1;
}

// By the home slot: the key of slot s is s + (s mod 7) times the slot count,
// so that keys are not their own slots.
TEST(TabelaEnorme, MoreThan2To22RecordsByTheHomeSlotAreAllFound) {
    const Tabela ha = cria(tamanhoGrande);
    ASSERT_TRUE(ha);
    const auto chaveDe = [](int32_t s) { return s + (s % 7) * tamanhoGrande; };
    for (int32_t s = 0; s < tamanhoGrande; s++) {
        ASSERT_EQ(insereHash(ha.get(), registro(chaveDe(s))), 1) << s;
    }
    EXPECT_EQ(primeiraFalta(ha.get(), buscaHash, chaveDe), -1);
    EXPECT_EQ(insereHash(ha.get(), registro(tamanhoGrande)), 0); // full
    EXPECT_EQ(insereHash_EnderAberto(ha.get(), registro(tamanhoGrande)), 0);
}

// By open addressing: key 2i has the home slot 2i, an even slot, for the first
// half of the records, and 2i - 2^22 - 2^16 for the second half, whose
// records then walk one slot on to the odd slot after it.
TEST(TabelaEnorme, MoreThan2To22RecordsByOpenAddressingAreAllFound) {
    const Tabela ha = cria(tamanhoGrande);
    ASSERT_TRUE(ha);
    const auto chaveDe = [](int32_t i) { return 2 * i; };
    for (int32_t i = 0; i < tamanhoGrande; i++) {
        ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(chaveDe(i))), 1) << i;
    }
    EXPECT_EQ(primeiraFalta(ha.get(), buscaHash_EnderAberto, chaveDe), -1);
    EXPECT_EQ(insereHash_EnderAberto(ha.get(), registro(1)), 0); // full
    aluno al = sentinela();
    EXPECT_EQ(buscaHash_EnderAberto(ha.get(), 1, &al), 0); // walks every slot
    EXPECT_TRUE(intocado(al));
}

// Pages of this process in memory, from /proc/self/statm (Linux), or -1.
long paginasResidentes() {
#ifndef __linux__
    return -1;
#else
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) {
        return -1;
    }
    long total = 0;
    long residentes = -1;
    if (std::fscanf(f, "%ld %ld", &total, &residentes) != 2) {
        residentes = -1;
    }
    (void)std::fclose(f);
    return residentes;
#endif
}

// A new table of 2^24 slots asks for 128 MiB of zeroed memory and touches
// none of it: the process grows by far less than the slot array (a
// sanitizer's own bookkeeping of the block included), and stays so after a
// few inserts, which touch a page each.
TEST(TabelaEnorme, NewTableTouchesNoPageOfItsSlots) {
    const long antes = paginasResidentes();
    if (antes < 0) {
        GTEST_SKIP() << "no /proc/self/statm here";
    }
    Tabela ha = cria(1 << 24);
    ASSERT_TRUE(ha);
    for (const int32_t m : {0, 12352, 1 << 23, INT32_MAX}) {
        ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(m)), 1);
    }
#ifdef __linux__
    const long tamanhoPagina = sysconf(_SC_PAGESIZE);
#else
    const long tamanhoPagina = 0; // never reached: no page count
#endif
    const long cresceu = (paginasResidentes() - antes) * tamanhoPagina;
    EXPECT_LT(cresceu, (1L << 24) * 8 / 4) << cresceu << " bytes more in memory";
}

// Home slots in tables of 2^30 slots and more, worked out by hand: 2^31 - 1
// is 2 * (2^30 + 1) - 3 and 2 * 999999937 + 147483773.
TEST(TabelaEnorme, HomeSlotsOfTheLargestKeysInTheLargestTables) {
    struct Caso {
        int32_t tamanho, chave, casa;
    };
    const Caso casos[] = {
        {INT32_MAX, INT32_MAX, 0},          {INT32_MAX - 1, -1, 1},
        {INT32_MAX - 1, INT32_MIN, 0},      {(1 << 30) + 1, INT32_MAX, (1 << 30) - 2},
        {(1 << 30) + 1, -2, (1 << 30) - 3}, {1 << 30, -1, (1 << 30) - 1},
        {999999937, INT32_MAX, 147483773},
    };
    for (const auto& c : casos) {
        confereCasa(c.tamanho, c.chave, c.casa);
    }
}

} // namespace
