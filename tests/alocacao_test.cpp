// Allocation failures: every allocation that creating a table and storing a
// record make is failed in turn. Each failure is reported, leaves the table
// as it was, and leaks nothing.
#include "TabelaHash.h"
#include "falhaAlocacao.h"
#include "registros.h"

#include <gtest/gtest.h>

#include <climits>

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

TEST(FalhaAlocacao, InsereHashFailureLeavesTheTableAsItWas) {
    Hash* ha = criaHash(2);
    ASSERT_NE(ha, nullptr);
    ASSERT_EQ(insereHash(ha, registro(0, "primeiro")), 1);

    falhaAlocacao::armar(1);
    const int32_t resultado = insereHash(ha, registro(1, "segundo"));
    const bool falhou = falhaAlocacao::falhou();
    const std::size_t vivos = falhaAlocacao::vivos();
    falhaAlocacao::desarmar();

    EXPECT_TRUE(falhou);
    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(vivos, 0U);
    aluno al = sentinela();
    EXPECT_EQ(buscaHash(ha, 1, &al), 0);
    EXPECT_TRUE(intocado(al));
    ASSERT_EQ(buscaHash(ha, 0, &al), 1);
    EXPECT_TRUE(mesmoRegistro(al, registro(0, "primeiro")));
    // Not counted: the second slot is still free.
    EXPECT_EQ(insereHash(ha, registro(1, "segundo")), 1);
    liberaHash(ha);
}

TEST(FalhaAlocacao, LiberaHashReleasesEverythingTheTableAllocated) {
    falhaAlocacao::armar(LONG_MAX); // count and track, never fail
    Hash* ha = criaHash(64);
    ASSERT_NE(ha, nullptr);
    for (int32_t m = 0; m < 40; m++) {
        ASSERT_EQ(insereHash(ha, registro(m * 3)), 1);
    }
    const std::size_t antes = falhaAlocacao::vivos();
    liberaHash(ha);
    const std::size_t depois = falhaAlocacao::vivos();
    falhaAlocacao::desarmar();
    EXPECT_EQ(antes, 42U); // header, slot array, 40 records
    EXPECT_EQ(depois, 0U);
}

} // namespace
