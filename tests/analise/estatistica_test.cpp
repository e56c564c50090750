// SPDX-License-Identifier: MIT
// The analysis tool's figures: spread statistics and clusters against cases
// worked out by hand or counted by brute force, the textbook formulas, and
// the trace against the placement.
#include "estatistica.h"
#include "rastreio.h"
#include "teoria.h"

#include <gtest/gtest.h>

#include <cmath>

namespace analise {
namespace {

TEST(Espalhamento, FiguresOfHandMadeBuckets) {
    struct Caso {
        const char* oQue;
        std::vector<int64_t> baldes;
        int64_t distintas, colisoes, maior;
        int32_t posicaoMaior;
        double razao;
    };
    // ratio = sum b(b+1)/2 / ((n / 2m)(n + 2m - 1))
    const Caso casos[] = {
        // 8 keys in one of 4 buckets: 36 / ((8/8)(8 + 7)) = 36/15
        {"all in one bucket", {0, 8, 0, 0}, 1, 7, 8, 1, 36.0 / 15.0},
        // one key a bucket: 4 / ((4/8)(4 + 7)) = 8/11
        {"perfect spread", {1, 1, 1, 1}, 4, 0, 1, 0, 8.0 / 11.0},
        // 1 + 3 + 6 = 10 over (6/16)(6 + 15) = 7.875
        {"small table", {1, 2, 0, 0, 3, 0, 0, 0}, 3, 3, 3, 4, 10.0 / 7.875},
    };
    for (const auto& c : casos) {
        const Espalhamento e = espalhamento(c.baldes);
        EXPECT_EQ(e.distintas, c.distintas) << c.oQue;
        EXPECT_EQ(e.colisoes, c.colisoes) << c.oQue;
        EXPECT_EQ(e.maiorBalde, c.maior) << c.oQue;
        EXPECT_EQ(e.posicaoMaiorBalde, c.posicaoMaior) << c.oQue;
        EXPECT_NEAR(e.razaoAgrupamento, c.razao, 1e-12) << c.oQue;
    }
}

TEST(Teoria, TextbookValuesAtKnownLoads) {
    EXPECT_NEAR(teoria::distintasEsperadas(1, 1024), 1.0, 1e-9);
    EXPECT_NEAR(teoria::distintasEsperadas(2, 2), 1.5, 1e-12); // 2(1 - 1/4)
    EXPECT_NEAR(teoria::colisoesEsperadas(2, 2), 0.5, 1e-12);
    EXPECT_NEAR(*teoria::sucesso(Sequencia::linear, 0.5), 1.5, 1e-12);
    EXPECT_NEAR(*teoria::fracasso(Sequencia::linear, 0.5), 2.5, 1e-12);
    EXPECT_NEAR(*teoria::sucesso(Sequencia::duplo, 0.5), 2 * std::log(2.0), 1e-12);
    EXPECT_NEAR(*teoria::fracasso(Sequencia::duplo, 0.5), 2.0, 1e-12);
    EXPECT_NEAR(*teoria::sucesso(Sequencia::quadratica, 0.5), 0.75 + std::log(2.0), 1e-12);
    EXPECT_NEAR(*teoria::fracasso(Sequencia::quadratica, 0.5), 1.5 + std::log(2.0), 1e-12);
    EXPECT_FALSE(teoria::fracasso(Sequencia::linear, 1.0));
    EXPECT_FALSE(teoria::sucesso(Sequencia::duplo, 0.0));
}

// Clusters counted the plain way: a run starts at an occupied slot whose
// predecessor (circularly) is free, and goes on while slots are occupied.
Agrupamentos contaNaMao(const std::vector<int32_t>& ocupante) {
    Agrupamentos a;
    const auto m = static_cast<int64_t>(ocupante.size());
    int64_t total = 0;
    int64_t ocupadas = 0;
    for (int64_t s = 0; s < m; s++) {
        ocupadas += ocupante[static_cast<std::size_t>(s)] >= 0 ? 1 : 0;
        const bool comeca = ocupante[static_cast<std::size_t>(s)] >= 0 &&
                            ocupante[static_cast<std::size_t>((s + m - 1) % m)] < 0;
        if (!comeca) {
            continue;
        }
        int64_t t = 0;
        while (t < m && ocupante[static_cast<std::size_t>((s + t) % m)] >= 0) {
            t++;
        }
        a.quantidade++;
        total += t;
        a.maior = std::max(a.maior, t);
    }
    if (ocupadas == m) {
        return {1, static_cast<double>(m), m};
    }
    a.tamanhoMedio =
        a.quantidade ? static_cast<double>(total) / static_cast<double>(a.quantidade) : 0;
    return a;
}

TEST(Agrupamentos, MatchBruteForceCount) {
    const std::vector<std::vector<int32_t>> casos = {
        {-1, -1, -1, -1},      {0, 1, 2, 3}, // full: one run of 4
        {0, -1, 1, 2, -1, 3},                // runs of 1, 2, 1
        {0, 1, -1, -1, 2, 3},                // the last run wraps into the first: one run of 4
        {-1, 0, -1, 1, -1, 2},
    };
    for (std::size_t k = 0; k < casos.size(); k++) {
        const Agrupamentos a = agrupamentos(casos[k]);
        const Agrupamentos b = contaNaMao(casos[k]);
        EXPECT_EQ(a.quantidade, b.quantidade) << "case " << k;
        EXPECT_EQ(a.maior, b.maior) << "case " << k;
        EXPECT_DOUBLE_EQ(a.tamanhoMedio, b.tamanhoMedio) << "case " << k;
    }
    EXPECT_EQ(agrupamentos(casos[3]).maior, 4);
    // And on a real table filled by linear probing.
    const auto registros = geraRegistros(700, lePadrao("aleatorio"), 3);
    const Colocacao t =
        coloca(registros, Metodo::divisao, Campo::matricula, Sequencia::linear, 1024);
    const Agrupamentos a = agrupamentos(t.ocupante);
    const Agrupamentos b = contaNaMao(t.ocupante);
    EXPECT_EQ(a.quantidade, b.quantidade);
    EXPECT_EQ(a.maior, b.maior);
    EXPECT_DOUBLE_EQ(a.tamanhoMedio, b.tamanhoMedio);
}

TEST(EstatisticaSondagem, RandomKeysAgreeWithTheTextbookAtHalfLoad) {
    const auto registros = geraRegistros(32768, lePadrao("aleatorio"), 2026);
    for (const Sequencia s : {Sequencia::linear, Sequencia::duplo}) {
        const EstatisticaSondagem e =
            estatisticaSondagem(registros, Metodo::divisao, Campo::matricula, s, 65536, 0);
        ASSERT_EQ(e.colocadas, 32768);
        EXPECT_NEAR(e.mediaSucesso / *teoria::sucesso(s, 0.5), 1.0, 0.03) << nomeDe(s);
        EXPECT_NEAR(e.mediaFracasso / *teoria::fracasso(s, 0.5), 1.0, 0.06) << nomeDe(s);
    }
}

TEST(EstatisticaChaves, MultiplicationCollapsesOnLargeKeys) {
    // Every key of magnitude 13573053 or more gives 0.
    std::vector<Registro> registros;
    for (int32_t k = 0; k < 100; k++) {
        registros.push_back({20000000 + k * 7, "x", 0, 0, 0});
    }
    const EstatisticaChaves e =
        estatisticaChaves(registros, Metodo::multiplicacao, Campo::matricula, 1024);
    EXPECT_EQ(e.espalhamento.distintas, 1);
    EXPECT_EQ(e.espalhamento.maiorBalde, 100);
    EXPECT_EQ(e.espalhamento.posicaoMaiorBalde, 0);
    ASSERT_FALSE(e.avisos.empty());
    EXPECT_NE(e.avisos[0].find("13573053"), std::string::npos);
}

TEST(Rastreio, EndsWhereThePlacementPutTheKey) {
    // The trace's own walk, inserting the last record into the table of the
    // others, must land where the placement of all records put it, with the
    // same number of probes; a search for a stored key must find it there.
    struct Entrada {
        const char* oQue;
        std::vector<Registro> registros;
        int32_t m;
    };
    const Entrada entradas[] = {
        {"random, load 0.7", geraRegistros(717, lePadrao("aleatorio"), 11), 1024},
        {"sequential, load 0.9", geraRegistros(461, lePadrao("sequencial"), 1), 512},
        {"step 64, overfull", geraRegistros(300, lePadrao("passo:64"), 1), 256},
    };
    for (const auto& en : entradas) {
        for (const Campo campo : {Campo::matricula, Campo::nome}) {
            for (const Metodo metodo : {Metodo::divisao, Metodo::dobra, Metodo::multiplicacao}) {
                for (const Sequencia s :
                     {Sequencia::linear, Sequencia::quadratica, Sequencia::duplo}) {
                    const auto& todos = en.registros;
                    const std::vector<Registro> antes(todos.begin(), todos.end() - 1);
                    const Colocacao tudo = coloca(todos, metodo, campo, s, en.m);
                    const Colocacao parte = coloca(antes, metodo, campo, s, en.m);
                    const Rastreio r =
                        rastreia(antes, parte, todos.back(), metodo, campo, s, en.m, false);
                    const std::string onde = std::string(en.oQue) + ", " + nomeDe(campo) + ", " +
                                             nomeDe(metodo) + ", " + nomeDe(s);
                    EXPECT_EQ(r.sucesso, tudo.posicao.back() >= 0) << onde;
                    EXPECT_EQ(r.sucesso ? r.posicaoFinal : -1, tudo.posicao.back()) << onde;
                    EXPECT_EQ(static_cast<int32_t>(r.passos.size()), tudo.sondagens.back()) << onde;

                    const std::size_t meio = antes.size() / 2;
                    if (parte.posicao[meio] >= 0) {
                        const Rastreio b =
                            rastreia(antes, parte, antes[meio], metodo, campo, s, en.m, true);
                        EXPECT_TRUE(b.sucesso) << onde;
                        EXPECT_EQ(b.posicaoFinal, parte.posicao[meio]) << onde;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace analise
