// SPDX-License-Identifier: MIT
// Separate chaining in the analysis core, worked out by hand. In 10 slots by
// division, 3 (A), 13 (B), 23 (C) and a second 13 (E) share slot 3 and 5 (D)
// has slot 5 alone: the list of slot 3 is A, B, C, E, in insertion order.
#include "entrada.h"
#include "estatistica.h"
#include "exercicios.h"
#include "ladoALado.h"
#include "rastreio.h"
#include "teoria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace analise;

const std::vector<Registro> turma = {
    {3, "A", 0, 0, 0}, {13, "B", 0, 0, 0}, {23, "C", 0, 0, 0},
    {5, "D", 0, 0, 0}, {13, "E", 0, 0, 0},
};

Registro chave(int32_t matricula) {
    return {matricula, "?", 0, 0, 0};
}

Colocacao tabela() {
    return coloca(turma, Metodo::divisao, Campo::matricula, Sequencia::encadeamento, 10);
}

ResultadoBusca procura(const Colocacao& t, int32_t matricula, int32_t limite = INT32_MAX) {
    return busca(turma, t, chave(matricula), Metodo::divisao, Campo::matricula,
                 Sequencia::encadeamento, 10, limite);
}

TEST(Encadeamento, ListsKeepInsertionOrderAndADuplicateCostsItsFirst) {
    const Colocacao t = tabela();
    EXPECT_EQ(t.colocadas, 5);
    EXPECT_EQ(listaDa(t, 3), (std::vector<int32_t>{0, 1, 2, 4}));
    EXPECT_EQ(listaDa(t, 5), (std::vector<int32_t>{3}));
    EXPECT_TRUE(listaDa(t, 0).empty());
    EXPECT_EQ(t.posicao, (std::vector<int32_t>{3, 3, 3, 5, 3}));
    // Records passed to reach the end of the list; keys a search compares,
    // the second 13 found where the first is.
    EXPECT_EQ(t.sondagens, (std::vector<int32_t>{0, 1, 2, 0, 3}));
    EXPECT_EQ(t.custoBusca, (std::vector<int32_t>{1, 2, 3, 1, 2}));

    struct Caso {
        int32_t matricula, limite, comparacoes;
        bool encontrado;
    } casos[] = {
        {13, INT32_MAX, 2, true},  {5, INT32_MAX, 1, true},
        {33, INT32_MAX, 4, false}, // a miss compares the whole list
        {7, INT32_MAX, 0, false},  // an empty list compares nothing
        {23, 2, 2, false},         // only A and B inserted yet
    };
    for (const Caso& c : casos) {
        const ResultadoBusca r = procura(t, c.matricula, c.limite);
        EXPECT_EQ(r.sondagens, c.comparacoes) << c.matricula;
        EXPECT_EQ(r.encontrado, c.encontrado) << c.matricula;
        EXPECT_FALSE(r.esgotou);
    }
}

TEST(Encadeamento, RemovalFromTheMiddleUnlinksAndLeavesNoTombstone) {
    Colocacao t = tabela();
    Rastreio r = rastreia(turma, t, chave(13), Metodo::divisao, Campo::matricula,
                          Sequencia::encadeamento, 10, true);
    ASSERT_TRUE(r.sucesso);
    ASSERT_EQ(r.passos.size(), 2U);
    EXPECT_EQ(r.passos.back().ocupante, 1);
    comoRemocao(r);
    EXPECT_EQ(r.desfecho, "removida da lista da posição 3, onde era o registro 2, após 2 "
                          "comparações: os outros seguem na ordem, sem lápide");
    tiraDaLista(t, r.passos.back().ocupante);
    EXPECT_EQ(listaDa(t, 3), (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(t.posicao[1], -1);
    EXPECT_EQ(t.colocadas, 4);
    // The second 13 is now the one found, third in the list; 23 moved up.
    const ResultadoBusca b = procura(t, 13);
    EXPECT_EQ(b.sondagens, 3);
    EXPECT_TRUE(b.encontrado);
    EXPECT_EQ(procura(t, 23).sondagens, 2);
    // Removing the first and the last of a list.
    tiraDaLista(t, 0);
    tiraDaLista(t, 4);
    EXPECT_EQ(listaDa(t, 3), (std::vector<int32_t>{2}));
    EXPECT_EQ(t.ocupante[3], 2);
    tiraDaLista(t, 3);
    EXPECT_EQ(t.ocupante[5], -1);
    tiraDaLista(t, 3); // in no list any more
    EXPECT_EQ(t.colocadas, 1);
}

TEST(Encadeamento, TraceNamesEachRecordComparedAndWhereAnInsertGoes) {
    Colocacao t = tabela();
    const Rastreio falha = rastreia(turma, t, chave(33), Metodo::divisao, Campo::matricula,
                                    Sequencia::encadeamento, 10, true);
    EXPECT_FALSE(falha.sucesso);
    ASSERT_EQ(falha.passos.size(), 4U);
    EXPECT_EQ(falha.passos[1].conta, "33 ≠ 13");
    EXPECT_EQ(falha.casa.back(), "a lista da posição 3 tem 4 registros");
    EXPECT_EQ(falha.desfecho,
              "ausente: nenhum dos 4 registros da lista da posição 3 tem a chave, após 4 "
              "comparações");

    const Rastreio achou = rastreia(turma, t, chave(13), Metodo::divisao, Campo::matricula,
                                    Sequencia::encadeamento, 10, true);
    EXPECT_EQ(achou.passos.back().conta, "13 = 13");
    EXPECT_EQ(achou.lugarNaLista, 2);
    EXPECT_EQ(descrevePasso(achou, achou.passos.back(), turma),
              "registro 2 da lista: 13 (B): 13 = 13");

    // An insert of a key already there passes every record and goes last.
    const Rastreio insercao = rastreia(turma, t, chave(13), Metodo::divisao, Campo::matricula,
                                       Sequencia::encadeamento, 10, false);
    EXPECT_TRUE(insercao.sucesso);
    EXPECT_EQ(insercao.passos.size(), 4U);
    EXPECT_EQ(insercao.lugarNaLista, 5);
    EXPECT_EQ(insercao.posicaoRepetida, 3);
    const Rastreio vazia = rastreia(turma, t, chave(7), Metodo::divisao, Campo::matricula,
                                    Sequencia::encadeamento, 10, false);
    EXPECT_TRUE(vazia.passos.empty());
    EXPECT_EQ(vazia.lugarNaLista, 1);
    EXPECT_EQ(vazia.posicaoFinal, 7);

    // Folding gives 120562 for 123456789: brought to slot 120562 mod 10 = 2.
    const Rastreio fora = rastreia(turma, t, chave(123456789), Metodo::dobra, Campo::matricula,
                                   Sequencia::encadeamento, 10, true);
    EXPECT_EQ(fora.resultadoChave, 120562);
    EXPECT_EQ(fora.posicaoFinal, 2);
    EXPECT_EQ(fora.casa[1], "o resultado fica fora de [0, 10): (120562 AND 0x7FFFFFFF) mod 10 = 2");

    // Written after the table was made, a record goes to the end of its list.
    std::vector<Registro> mais = turma;
    mais.push_back(chave(43));
    poeNaLista(t, 5, 3);
    EXPECT_EQ(listaDa(t, 3), (std::vector<int32_t>{0, 1, 2, 4, 5}));
    EXPECT_EQ(
        busca(mais, t, chave(43), Metodo::divisao, Campo::matricula, Sequencia::encadeamento, 10)
            .sondagens,
        5);
}

TEST(Encadeamento, FiguresOfTheTableAndTheirTheory) {
    const EstatisticaSondagem e = estatisticaSondagem(turma, Metodo::divisao, Campo::matricula,
                                                      Sequencia::encadeamento, 10, 5);
    EXPECT_EQ(e.colocadas, 5);
    EXPECT_EQ(e.semPosicao, 0);
    EXPECT_DOUBLE_EQ(e.carga, 0.5);
    EXPECT_DOUBLE_EQ(e.mediaSucesso, (1 + 2 + 3 + 1 + 2) / 5.0);
    EXPECT_EQ(e.maximoSucesso, 3);
    EXPECT_EQ(e.maiorLista, 4);
    EXPECT_EQ(e.posicaoMaiorLista, 3);
    EXPECT_EQ(e.fracassoNoLimite, 0);
    // A miss compares its home slot's whole list: 4 in slot 3, 1 in slot 5.
    const std::vector<Registro> ausentes =
        amostraAusente(turma, Campo::matricula, e.amostraFracasso);
    int64_t soma = 0;
    int64_t somaDoPrimeiro = 0; // with A alone
    for (const Registro& a : ausentes) {
        soma += a.matricula % 10 == 3 ? 4 : a.matricula % 10 == 5 ? 1 : 0;
        somaDoPrimeiro += a.matricula % 10 == 3 ? 1 : 0;
    }
    const auto amostra = static_cast<double>(ausentes.size());
    EXPECT_DOUBLE_EQ(e.mediaFracasso, static_cast<double>(soma) / amostra);
    ASSERT_EQ(e.curva.size(), 5U);
    EXPECT_DOUBLE_EQ(e.curva.front().fracasso, static_cast<double>(somaDoPrimeiro) / amostra);
    EXPECT_DOUBLE_EQ(e.curva.front().sucesso, 1);
    EXPECT_DOUBLE_EQ(e.curva.back().fracasso, e.mediaFracasso);
    // Lists of 0 and 4 records, in 8 slots and 1.
    ASSERT_FALSE(e.listas.empty());
    EXPECT_EQ(e.listas.front().de, 0);
    EXPECT_EQ(e.listas.front().medido, 8);
    EXPECT_NEAR(e.listas.front().esperado, 10 * std::exp(-0.5), 1e-9);
    EXPECT_EQ(e.listas.back().de, 4);
    EXPECT_EQ(e.listas.back().medido, 1);

    // 1 + (n - 1) / 2M and alfa.
    EXPECT_NEAR(*teoria::sucesso(Sequencia::encadeamento, 0.5, 10), 1.2, 1e-12);
    EXPECT_NEAR(*teoria::fracasso(Sequencia::encadeamento, 2.5), 2.5, 1e-12);
    EXPECT_FALSE(teoria::sucesso(Sequencia::encadeamento, 0, 10));
    EXPECT_NEAR(teoria::listasComJ(2, 100, 3), 100 * std::exp(-2.0) * 8 / 6, 1e-9);
}

TEST(Encadeamento, LoadAboveOnePlacesEveryRecord) {
    // 20260000 + i leaves remainder 1, 2, 0, 1, ... by 3: ten records a list.
    const std::vector<Registro> r = geraRegistros(30, Padrao{Padrao::sequencial, 1}, 1);
    const EstatisticaSondagem e =
        estatisticaSondagem(r, Metodo::divisao, Campo::matricula, Sequencia::encadeamento, 3, 0);
    EXPECT_EQ(e.colocadas, 30);
    EXPECT_DOUBLE_EQ(e.carga, 10);
    EXPECT_DOUBLE_EQ(e.mediaSucesso, 5.5); // (1 + ... + 10) / 10 in each list
    EXPECT_DOUBLE_EQ(e.mediaFracasso, 10);
    EXPECT_EQ(e.maiorLista, 10);
    EXPECT_NEAR(*teoria::sucesso(Sequencia::encadeamento, e.carga, 3), 1 + 29.0 / 6, 1e-12);
}

// Two turns: A, the oldest, leaves slot 3, then B, the first record of key
// 13 (E, the other, stays); two new records go to the end of their lists.
// The lists, kept here as keys, give each mean: a record is found at the
// place of its key's first record, a miss compares its home list.
TEST(Encadeamento, TurnsOfRemovalAndInsertLeaveNoTombstone) {
    const EstatisticaRemocoes e =
        remocoesComEncadeamento(turma, Metodo::divisao, Campo::matricula, 10, 2, 2);
    ASSERT_EQ(e.curva.size(), 3U);
    EXPECT_EQ(e.sequencia, Sequencia::encadeamento);
    const std::vector<Registro> novos = registrosNovos(turma, Campo::matricula, 2);
    std::map<int32_t, std::vector<int32_t>> listas = {{3, {3, 13, 23, 13}}, {5, {5}}};
    std::vector<int32_t> presentes = {3, 13, 23, 5, 13};
    std::vector<Registro> todos = turma;
    todos.insert(todos.end(), novos.begin(), novos.end());
    const std::vector<Registro> ausentes =
        amostraAusente(todos, Campo::matricula, e.amostraFracasso);
    for (std::size_t k = 0; k < 3; k++) {
        if (k > 0) {
            const int32_t velha = presentes.front();
            std::vector<int32_t>& lista = listas[velha % 10];
            lista.erase(std::find(lista.begin(), lista.end(), velha));
            presentes.erase(presentes.begin());
            listas[novos[k - 1].matricula % 10].push_back(novos[k - 1].matricula);
            presentes.push_back(novos[k - 1].matricula);
        }
        double sucesso = 0;
        for (const int32_t p : presentes) {
            const std::vector<int32_t>& lista = listas[p % 10];
            sucesso +=
                static_cast<double>(std::find(lista.begin(), lista.end(), p) - lista.begin() + 1);
        }
        double fracasso = 0;
        for (const Registro& a : ausentes) {
            fracasso += static_cast<double>(listas[a.matricula % 10].size());
        }
        const PontoRemocoes& ponto = e.curva[k];
        EXPECT_EQ(ponto.trocas, static_cast<int64_t>(k));
        EXPECT_EQ(ponto.presentes, 5);
        EXPECT_EQ(ponto.lapides, 0);
        EXPECT_DOUBLE_EQ(ponto.sucesso, sucesso / 5) << k;
        EXPECT_DOUBLE_EQ(ponto.fracasso, fracasso / static_cast<double>(ausentes.size())) << k;
        EXPECT_DOUBLE_EQ(ponto.sucessoReconstruida, ponto.sucesso);
        EXPECT_DOUBLE_EQ(ponto.fracassoReconstruida, ponto.fracasso);
    }
}

// Each answer from the table the question shows: the home slot by division,
// the place after its list's records, the comparisons along it.
TEST(Encadeamento, ExerciseAsksWhereInTheListAndHowManyComparisons) {
    const Exercicio e = geraExercicio(7, 11, Metodo::divisao, Sequencia::encadeamento, 9);
    EXPECT_EQ(e.iniciais, 11);
    int tipos[3] = {0, 0, 0};
    for (const Pergunta& p : e.perguntas) {
        const int32_t mat = e.registros[static_cast<std::size_t>(p.registro)].matricula;
        const auto casa = static_cast<std::size_t>(mat % 11);
        ASSERT_EQ(p.listas.size(), 11U);
        const std::vector<int32_t>& lista = p.listas[casa];
        tipos[static_cast<int>(p.tipo)]++;
        switch (p.tipo) {
        case TipoPergunta::posicao:
            EXPECT_EQ(p.resposta, static_cast<int32_t>(casa));
            EXPECT_EQ(p.lugar, static_cast<int32_t>(lista.size()) + 1);
            break;
        case TipoPergunta::sondagens: {
            int32_t esperadas = static_cast<int32_t>(lista.size());
            bool achada = false;
            for (std::size_t k = 0; k < lista.size() && !achada; k++) {
                achada = e.registros[static_cast<std::size_t>(lista[k])].matricula == mat;
                esperadas = achada ? static_cast<int32_t>(k) + 1 : esperadas;
            }
            EXPECT_EQ(p.resposta, esperadas) << mat;
            EXPECT_EQ(p.encontrada, achada) << mat;
            break;
        }
        case TipoPergunta::casa:
            EXPECT_EQ(p.resposta, static_cast<int32_t>(casa));
            break;
        }
    }
    EXPECT_EQ(tipos[0], 3);
    EXPECT_EQ(tipos[1], 3);

    std::ostringstream o;
    escreveExercicio(o, Formato::json, e, true);
    const auto j = nlohmann::json::parse(o.str());
    const auto& primeira = j["perguntas"][0];
    EXPECT_EQ(j["sondagem"], "encadeamento");
    EXPECT_TRUE(primeira["tabela"][0].is_array());
    EXPECT_EQ(primeira["resposta"]["lugar"], e.perguntas[0].lugar);

    EXPECT_THROW(geraExercicio(7, 11, Metodo::divisao, Sequencia::encadeamento, 3, true),
                 ErroEntrada);
}

} // namespace
