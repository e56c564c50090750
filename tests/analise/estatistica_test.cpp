// SPDX-License-Identifier: MIT
// The analysis tool's figures: spread statistics and clusters against cases
// worked out by hand or counted by brute force, the textbook formulas, and
// the trace against the placement.
#include "estatistica.h"
#include "rastreio.h"
#include "teoria.h"

#include "TabelaHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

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

TEST(Metodos, NamesWithOrWithoutAccents) {
    EXPECT_EQ(leMetodos("divisão"), std::vector<Metodo>{Metodo::divisao});
    EXPECT_EQ(leMetodos("multiplicação"), std::vector<Metodo>{Metodo::multiplicacao});
    EXPECT_EQ(leMetodos("multiplicacao"), std::vector<Metodo>{Metodo::multiplicacao});
    EXPECT_EQ(leSequencia("quadrática"), Sequencia::quadratica);
    EXPECT_EQ(leSequencia("duplo"), Sequencia::duplo);
    EXPECT_EQ(leCampo("matrícula"), Campo::matricula);
    EXPECT_THROW(leSequencia("quadratíca"), ErroEntrada);
}

TEST(Teoria, BucketSizesOfARandomFunction) {
    // m C(n, j) (1/m)^j (1 - 1/m)^(n - j), worked out by hand.
    struct Caso {
        int64_t n, m, j;
        double esperado;
    };
    const Caso casos[] = {
        {2, 2, 0, 0.5},       {2, 2, 1, 1.0},      {2, 2, 2, 0.5},      {3, 4, 0, 27.0 / 16},
        {3, 4, 1, 27.0 / 16}, {3, 4, 2, 9.0 / 16}, {3, 4, 3, 1.0 / 16}, {3, 4, 4, 0.0},
        {5, 1, 5, 1.0},       {5, 1, 4, 0.0},      {0, 7, 0, 7.0},
    };
    for (const auto& c : casos) {
        EXPECT_NEAR(teoria::baldesComJ(c.n, c.m, c.j), c.esperado, 1e-12)
            << c.n << " keys, " << c.m << " slots, size " << c.j;
    }
}

TEST(Espalhamento, BucketSizesAgainstTheBinomial) {
    // 8 keys in slot 1 of 4: three empty slots and one with 8. Every size
    // from 0 to 8 is listed (the binomial gives size 0 to 4 x (3/4)^8 =
    // 0.4005 slots, size 2 to 4 x 28 x 3^6 / 4^8 = 1.2458).
    const std::vector<FaixaTamanho> t = distribuicaoTamanhos({0, 8, 0, 0}, 24);
    ASSERT_EQ(t.size(), 9U);
    EXPECT_EQ(t[0].medido, 3);
    EXPECT_EQ(t[8].medido, 1);
    EXPECT_EQ(t[4].medido, 0);
    EXPECT_NEAR(t[0].esperado, 4 * 6561.0 / 65536, 1e-12);
    EXPECT_NEAR(t[2].esperado, 4 * 28 * 729.0 / 65536, 1e-12);
    // Ranges: the narrowest width of 1, 2 or 5 times a power of ten that
    // needs at most maxFaixas of them, each starting at a multiple of it.
    // {12, 30}: 42 keys in 2 slots lists sizes 12 to 30 (the binomial gives
    // size 11 to 2 x C(42, 11) / 2^42 = 0.002 slots); in at most 3 ranges
    // widths 1, 2 and 5 need 19, 10 and 5, width 10 needs 3.
    struct CasoFaixas {
        std::vector<int64_t> baldes;
        int maxFaixas;
        std::vector<std::pair<int64_t, int64_t>> faixas; // de, ate
        std::vector<int64_t> medidos;
    };
    const CasoFaixas casos[] = {
        {{0, 8, 0, 0}, 2, {{0, 4}, {5, 9}}, {3, 1}},
        {{0, 8, 0, 0}, 4, {{0, 4}, {5, 9}}, {3, 1}}, // width 2 would need 5
        {{12, 30}, 3, {{10, 19}, {20, 29}, {30, 39}}, {1, 0, 1}},
        {{12, 30}, 5, {{10, 14}, {15, 19}, {20, 24}, {25, 29}, {30, 34}}, {1, 0, 0, 0, 1}},
    };
    for (const CasoFaixas& c : casos) {
        const std::vector<FaixaTamanho> f = distribuicaoTamanhos(c.baldes, c.maxFaixas);
        ASSERT_EQ(f.size(), c.faixas.size()) << c.baldes[1] << " in " << c.maxFaixas;
        double total = 0;
        for (std::size_t k = 0; k < f.size(); k++) {
            EXPECT_EQ(f[k].de, c.faixas[k].first) << k;
            EXPECT_EQ(f[k].ate, c.faixas[k].second) << k;
            EXPECT_EQ(f[k].medido, c.medidos[k]) << k;
            total += f[k].esperado;
        }
        // Every slot has some size; what is left out is below 0.05 a size.
        EXPECT_NEAR(total, static_cast<double>(c.baldes.size()), 0.01);
    }
}

TEST(AmostraAusente, DrawsTheDocumentedSequence) {
    // From an independent splitmix64 seeded with 12345, each output's high
    // 32 bits reduced to [0, 10^8) by multiply-and-shift with rejection.
    const std::vector<Registro> amostra = amostraAusente({}, Campo::matricula, 5);
    ASSERT_EQ(amostra.size(), 5U);
    const int32_t esperados[] = {13307966, 20481663, 11954258, 17611780, 50688021};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(amostra[i].matricula, esperados[i]);
    }
}

// Open addressing done the plain way, with the library's functions: every
// insert walks until a free slot (none once the table is full), every search
// until a free slot or the key, at most m probes.
struct Simulado {
    int64_t colocadas = 0;
    double mediaSucesso = 0;
    int32_t maximoSucesso = 0;
    double mediaFracasso = 0;
    int64_t fracassoNoLimite = 0;
    int64_t ausentesComAlcanceParcial = 0;
};

Simulado simula(const std::vector<Registro>& registros, std::size_t quantos,
                const std::vector<Registro>& ausentes, Sequencia s, int32_t m) {
    const auto sonde = [&](int32_t chave, int32_t i) {
        const int32_t casa = chaveDivisao_Matricula(chave, m);
        switch (s) {
        case Sequencia::linear:
            return sondagemLinear(casa, i, m);
        case Sequencia::quadratica:
            return sondagemQuadratica(casa, i, m);
        case Sequencia::duplo:
            return duploHashing(casa, chave, i, m);
        case Sequencia::encadeamento:
            break;
        }
        return -1;
    };
    std::vector<int32_t> chaveNa(static_cast<std::size_t>(m), 0);
    std::vector<bool> ocupada(static_cast<std::size_t>(m), false);
    Simulado r;
    std::vector<int32_t> colocados;
    for (std::size_t k = 0; k < quantos && r.colocadas < m; k++) {
        for (int32_t i = 0; i < m; i++) {
            const auto p = static_cast<std::size_t>(sonde(registros[k].matricula, i));
            if (!ocupada[p]) {
                ocupada[p] = true;
                chaveNa[p] = registros[k].matricula;
                r.colocadas++;
                colocados.push_back(registros[k].matricula);
                break;
            }
        }
    }
    const auto procura = [&](int32_t chave, bool& esgotou) {
        esgotou = false;
        for (int32_t i = 0; i < m; i++) {
            const auto p = static_cast<std::size_t>(sonde(chave, i));
            if (!ocupada[p] || chaveNa[p] == chave) {
                return i + 1;
            }
        }
        esgotou = true;
        return m;
    };
    bool esgotou = false;
    double soma = 0;
    for (const int32_t c : colocados) {
        const int32_t custo = procura(c, esgotou);
        soma += custo;
        r.maximoSucesso = std::max(r.maximoSucesso, custo);
    }
    r.mediaSucesso = colocados.empty() ? 0 : soma / static_cast<double>(colocados.size());
    soma = 0;
    for (const Registro& a : ausentes) {
        soma += procura(a.matricula, esgotou);
        r.fracassoNoLimite += esgotou ? 1 : 0;
        std::set<int32_t> alcance;
        for (int32_t i = 0; i < m; i++) {
            alcance.insert(sonde(a.matricula, i));
        }
        r.ausentesComAlcanceParcial +=
            s == Sequencia::duplo && static_cast<int32_t>(alcance.size()) < m ? 1 : 0;
    }
    r.mediaFracasso = soma / static_cast<double>(ausentes.size());
    return r;
}

TEST(EstatisticaSondagem, FullAndOverfullTablesGiveThePlainWalksFigures) {
    // Full tables are counted without walking; the figures must be those of
    // walking every probe.
    std::vector<Registro> repetidas;
    for (const int32_t c : {3, 11, 19, 3, 7, 15, 11, 1, 2, 4, 27, 5, 6}) {
        repetidas.push_back({c, "r", 0, 0, 0});
    }
    struct Entrada {
        const char* oQue;
        std::vector<Registro> registros;
        int32_t m;
    };
    const Entrada entradas[] = {
        {"8 slots, repeated keys, overfull", repetidas, 8},
        {"64 slots, 80 keys of one residue", geraRegistros(80, lePadrao("passo:64"), 1), 64},
        {"64 slots, exactly full", geraRegistros(64, lePadrao("aleatorio"), 4), 64},
        {"60 slots, 100 random keys", geraRegistros(100, lePadrao("aleatorio"), 5), 60},
        {"1024 slots at load 0.9", geraRegistros(922, lePadrao("aleatorio"), 5), 1024},
    };
    for (const auto& en : entradas) {
        const std::vector<Registro> ausentes =
            amostraAusente(en.registros, Campo::matricula, tamanhoAmostraAusente);
        for (const Sequencia s : {Sequencia::linear, Sequencia::quadratica, Sequencia::duplo}) {
            const std::string onde = std::string(en.oQue) + ", " + nomeDe(s);
            const EstatisticaSondagem e =
                estatisticaSondagem(en.registros, Metodo::divisao, Campo::matricula, s, en.m, 2);
            const Simulado tudo = simula(en.registros, en.registros.size(), ausentes, s, en.m);
            EXPECT_EQ(e.colocadas, tudo.colocadas) << onde;
            EXPECT_EQ(e.semPosicao, static_cast<int64_t>(en.registros.size()) - tudo.colocadas)
                << onde;
            EXPECT_DOUBLE_EQ(e.mediaSucesso, tudo.mediaSucesso) << onde;
            EXPECT_EQ(e.maximoSucesso, tudo.maximoSucesso) << onde;
            EXPECT_DOUBLE_EQ(e.mediaFracasso, tudo.mediaFracasso) << onde;
            EXPECT_EQ(e.fracassoNoLimite, tudo.fracassoNoLimite) << onde;
            EXPECT_EQ(e.ausentesComAlcanceParcial, tudo.ausentesComAlcanceParcial) << onde;
            // The curve's points: the first half of the records, then all.
            ASSERT_EQ(e.curva.size(), 2U) << onde;
            const Simulado meio = simula(en.registros, en.registros.size() / 2, ausentes, s, en.m);
            EXPECT_DOUBLE_EQ(e.curva[0].fracasso, meio.mediaFracasso) << onde;
            EXPECT_EQ(e.curva[0].fracassoNoLimite, meio.fracassoNoLimite) << onde;
            EXPECT_DOUBLE_EQ(e.curva[1].fracasso, tudo.mediaFracasso) << onde;
            EXPECT_EQ(e.curva[1].fracassoNoLimite, tudo.fracassoNoLimite) << onde;
        }
    }
}

TEST(Rastreio, MultiplicationLineFollowsFromTheRoundedProduct) {
    // Worked by hand from A = 5184445 / 2^23: x * A exactly, then rounded to
    // single precision (12352 * A = 7633.95603179931640625, where floats are
    // 2^-11 apart: 7633.9560546875), its fraction, and M times it.
    struct Caso {
        int32_t x, m;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {12352,
         1024,
         {"x * A = 12352 * 0.61803400516510009765625 = 7633.956031799316…, arredondado para "
          "precisão simples: 7633.9560546875",
          "frac(7633.9560546875) = 0.9560546875", "trunc(1024 * 0.9560546875) = trunc(979) = 979"}},
        {13573053,
         1024,
         {"x * A = 13573053 * 0.61803400516510009765625 = 8388608.307908177375…, arredondado "
          "para precisão simples: 8388608",
          "frac(8388608) = 0", "trunc(1024 * 0) = trunc(0) = 0"}},
        {-1,
         1024,
         {"x * A = -1 * 0.61803400516510009765625 = -0.618034005165…, arredondado para precisão "
          "simples: -0.61803400516510009765625",
          "frac(-0.61803400516510009765625) = -0.61803400516510009765625",
          "trunc(1024 * (-0.61803400516510009765625)) = trunc(-632.8668212890625) = -632"}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(contaDaMultiplicacao(c.x, c.m).linhas, c.linhas) << c.x;
    }
    // The trace shows them under the call.
    const Rastreio r =
        rastreia({}, coloca({}, Metodo::multiplicacao, Campo::matricula, Sequencia::linear, 1024),
                 {12352, "x", 0, 0, 0}, Metodo::multiplicacao, Campo::matricula, Sequencia::linear,
                 1024, false);
    ASSERT_EQ(r.casa.size(), 4U);
    EXPECT_EQ(r.casa[3], "  " + casos[0].linhas[2]);
    // Over many keys and slot counts (the last two from the library's own
    // hard cases), the steps end in the library's result.
    for (const int32_t m : {1024, 1000, 10000001, 1739556971}) {
        for (const Registro& alvo : geraRegistros(300, lePadrao("aleatorio"), 8)) {
            for (const int32_t x : {alvo.matricula, alvo.matricula / 13, -alvo.matricula, 1, 7}) {
                const ContaMultiplicacao c = contaDaMultiplicacao(x, m);
                const int32_t biblioteca = chaveMultiplicacao_Matricula(x, m);
                EXPECT_EQ(c.resultado, biblioteca) << x << ", " << m;
                const std::string fim = " = " + std::to_string(biblioteca);
                EXPECT_EQ(c.linhas.back().substr(c.linhas.back().size() - fim.size()), fim);
            }
        }
    }
}

TEST(Colocacao, InPartsAsInOneGo) {
    // Division, linear probing, M = 7, worked by hand: 3 -> 3; 10 -> 3, 4;
    // 17 -> 3, 4, 5; 4 -> 4, 5, 6; 0 -> 0; 6 -> 6, 0, 1; 13 -> 6, 0, 1, 2.
    // The table is then full: 1 and 2 get no slot and make no probe.
    std::vector<Registro> registros;
    for (const int32_t c : {3, 10, 17, 4, 0, 6, 13, 1, 2}) {
        registros.push_back({c, "r", 0, 0, 0});
    }
    const std::vector<int32_t> posicoes = {3, 4, 5, 6, 0, 1, 2, -1, -1};
    const std::vector<int32_t> sondagens = {1, 2, 3, 3, 1, 3, 4, 0, 0};
    // Parts that end mid-cluster, at the record that fills the table, and
    // past the end.
    const std::vector<std::vector<std::size_t>> cortes = {
        {9}, {2, 5, 100}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {7, 9}};
    for (const auto& ates : cortes) {
        ColocacaoEmPartes partes(registros, Metodo::divisao, Campo::matricula, Sequencia::linear,
                                 7);
        for (const std::size_t ate : ates) {
            EXPECT_FALSE(partes.terminou());
            EXPECT_EQ(partes.avanca(ate), std::min<std::size_t>(ate, registros.size()));
        }
        EXPECT_TRUE(partes.terminou());
        EXPECT_EQ(partes.tabela().posicao, posicoes) << ates.size() << " parts";
        EXPECT_EQ(partes.tabela().sondagens, sondagens) << ates.size() << " parts";
        EXPECT_EQ(partes.tabela().colocadas, 7);
    }
    const Colocacao t = coloca(registros, Metodo::divisao, Campo::matricula, Sequencia::linear, 7);
    EXPECT_EQ(t.posicao, posicoes);
    EXPECT_EQ(t.sondagens, sondagens);
}

TEST(Rastreio, SaysWhenTheKeyIsAlreadyThereOrTheTableFull) {
    std::vector<Registro> registros;
    for (const int32_t c : {3, 11, 19}) {
        registros.push_back({c, "r", 0, 0, 0});
    }
    const Colocacao t = coloca(registros, Metodo::divisao, Campo::matricula, Sequencia::linear, 8);
    // 11 again: slots 3, 4 (11 itself), 5, then the free slot 6.
    const Rastreio r = rastreia(registros, t, {11, "de novo", 0, 0, 0}, Metodo::divisao,
                                Campo::matricula, Sequencia::linear, 8, false);
    EXPECT_TRUE(r.sucesso);
    EXPECT_EQ(r.posicaoFinal, 6);
    EXPECT_EQ(r.posicaoRepetida, 4);
    ASSERT_EQ(r.passos.size(), 4U);
    EXPECT_TRUE(r.passos[1].mesmaChave);
    EXPECT_FALSE(r.passos[0].mesmaChave);
    EXPECT_NE(r.desfecho.find("a chave já estava na tabela, na posição 4"), std::string::npos)
        << r.desfecho;
    const Rastreio novo = rastreia(registros, t, {27, "nova", 0, 0, 0}, Metodo::divisao,
                                   Campo::matricula, Sequencia::linear, 8, false);
    EXPECT_EQ(novo.posicaoRepetida, -1);
    EXPECT_EQ(novo.desfecho.find("já estava"), std::string::npos);

    // A full table: the insert fails before any probe, as the library's does.
    const auto cheia = geraRegistros(8, lePadrao("sequencial"), 1);
    const Colocacao tc = coloca(cheia, Metodo::divisao, Campo::matricula, Sequencia::linear, 8);
    const Rastreio rc = rastreia(cheia, tc, {5, "x", 0, 0, 0}, Metodo::divisao, Campo::matricula,
                                 Sequencia::linear, 8, false);
    EXPECT_FALSE(rc.sucesso);
    EXPECT_TRUE(rc.passos.empty());
    EXPECT_NE(rc.desfecho.find("cheia"), std::string::npos);
}

} // namespace
} // namespace analise
