// SPDX-License-Identifier: MIT
// The practice exercises: the answers of small tables by each method and
// probe sequence, worked out by hand from the header's formulas over the
// table each question shows; the same seed gives the same exercise; and
// the sheet without --respostas holds no answer.
#include "entrada.h"
#include "estatistica.h"
#include "exercicios.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace analise;

struct Esperada {
    TipoPergunta tipo;
    int32_t matricula;
    int32_t resposta;
    bool encontrada;
    int32_t lugar = 0; // chaining: the place in the list an insert takes
};

struct Caso {
    const char* nome;
    uint64_t semente;
    int32_t m;
    Metodo metodo;
    Sequencia sequencia;
    std::vector<Esperada> perguntas;
    bool comLapides = false;
};

constexpr auto posicao = TipoPergunta::posicao;
constexpr auto sondagens = TipoPergunta::sondagens;
constexpr auto casa = TipoPergunta::casa;

// The keys are the seed's generated records; each answer was worked out by
// hand over the table the question shows (written beside it, "-" free).
const Caso casos[] = {
    // With chaining the table starts with M records, lists written in order:
    // 0:42398686 1:- 2:19704511,77636913 3:26255342,8091449,85333834
    // 4:98575140 5:66774757 6:68236273,21903558 7:- 8:- 9:70244920 10:-
    {"divisao_encadeamento",
     9,
     11,
     Metodo::divisao,
     Sequencia::encadeamento,
     {// 82845952 = 11 * 7531450 + 2: after the two of slot 2.
      {posicao, 82845952, 2, false, 3},
      // Two other keys, then the key itself.
      {sondagens, 82845952, 3, true},
      // 30805797 = 11 * 2800527.
      {casa, 30805797, 0, false},
      // 28009184 = 11 * 2546289 + 5: after the one of slot 5.
      {posicao, 28009184, 5, false, 2},
      // 47306422 = 11 * 4300583 + 9: the one record of slot 9, another key.
      {sondagens, 47306422, 1, false}}},
    // 0:- 1:13425829 2:91801958 3:45244189 4:38982974 5:87961369 6..9:- 10:67456672 11:- 12:-
    {"divisao_linear",
     7,
     13,
     Metodo::divisao,
     Sequencia::linear,
     {// 90253966 mod 13 = 10, taken; 11 free.
      {posicao, 90253966, 11, false},
      // 10 (another key), then 11: the key.
      {sondagens, 90253966, 2, true},
      // 38318347 = 13 * 2947565 + 2.
      {casa, 38318347, 2, false},
      // 7574381 mod 13 = 9, free.
      {posicao, 7574381, 9, false},
      // 64387418 mod 13 = 4: 4 and 5 taken, 6 free.
      {sondagens, 64387418, 3, false},
      // 4012981 = 13 * 308690 + 11.
      {casa, 4012981, 11, false}}},
    // 0:- 1:- 2:21643910 3:11345034 4:- 5:49106245 6:-
    {"dobra_quadratica",
     3,
     7,
     Metodo::dobra,
     Sequencia::quadratica,
     {// (48016450 >> 10) XOR (48016450 AND 6) = 46889, 46889 mod 7 = 3: probes 3, 3 + 7
      // = 3 again, then (46889 + 4 + 20) mod 7 = 6, free.
      {posicao, 48016450, 6, false},
      {sondagens, 48016450, 3, true},
      // 80023 = 7 * 11431 + 6.
      {casa, 81942515, 6, false},
      // 60786 mod 7 = 5 (taken), (60786 + 7) mod 7 = 5, (60786 + 24) mod 7 = 1, free.
      {posicao, 62243523, 1, false},
      // 62622 mod 7 = 0, free: absent at once.
      {sondagens, 64121829, 1, false},
      // 18456 = 7 * 2636 + 4.
      {casa, 18901218, 4, false}}},
    // 0:31624439 1:- 2:- 3:61000694 4:34047195 5:17746504 6:- 7:91170042 8:16519255 9..12:-
    // Every key of 13573053 or more has the multiplication home slot 0.
    {"multiplicacao_duplo",
     11,
     13,
     Metodo::multiplicacao,
     Sequencia::duplo,
     {// Step 65490477 mod 12 + 1 = 10: slot 0 taken, 10 free.
      {posicao, 65490477, 10, false},
      {sondagens, 65490477, 2, true},
      {casa, 56588136, 0, false},
      // Step 19739353 mod 12 + 1 = 2: 0 taken, 2 free.
      {posicao, 19739353, 2, false},
      // Step 44416235 mod 12 + 1 = 12: 0 taken, 12 free.
      {sondagens, 44416235, 2, false},
      {casa, 63114058, 0, false}}},
    // One slot: the first insert fills it, the second finds it full.
    {"tabela_de_uma_posicao",
     5,
     1,
     Metodo::divisao,
     Sequencia::linear,
     {{posicao, 38676804, 0, false},
      {sondagens, 38676804, 1, true},
      {casa, 42645133, 0, false},
      {posicao, 87425059, -1, false}}},
    // With tombstones, "(k)" the tombstone of key k:
    // 0:- 1:(33993103) 2:(74156487) 3:95732523 4..8:- 9:3803016 10:- 11:51339611 12:10357423
    {"divisao_linear_com_lapides",
     42,
     13,
     Metodo::divisao,
     Sequencia::linear,
     {// 49549865 = 13 * 3811528 + 1: the tombstone in slot 1 takes it.
      {posicao, 49549865, 1, false},
      // The removed 74156487 = 13 * 5704345 + 2: its tombstone, 3 taken, 4 free.
      {sondagens, 74156487, 3, false},
      // 64709462 = 13 * 4977650 + 12.
      {casa, 64709462, 12, false},
      // 6302499 = 13 * 484807 + 8, free.
      {posicao, 6302499, 8, false},
      // The key just inserted, at its home slot.
      {sondagens, 6302499, 1, true},
      // 66829464 = 13 * 5140728.
      {casa, 66829464, 0, false}},
     true},
};

// By its name, not its bytes, in the test's name and messages.
void PrintTo(const Caso& c, std::ostream* o) {
    *o << c.nome;
}

class Respostas : public testing::TestWithParam<Caso> {};

TEST_P(Respostas, SaoAsDaConta) {
    const Caso& c = GetParam();
    const Exercicio e = geraExercicio(c.semente, c.m, c.metodo, c.sequencia,
                                      static_cast<int32_t>(c.perguntas.size()), c.comLapides);
    ASSERT_EQ(e.perguntas.size(), c.perguntas.size());
    for (std::size_t k = 0; k < c.perguntas.size(); k++) {
        const Pergunta& p = e.perguntas[k];
        const Esperada& q = c.perguntas[k];
        SCOPED_TRACE("pergunta " + std::to_string(k + 1));
        EXPECT_EQ(p.tipo, q.tipo);
        EXPECT_EQ(e.registros[static_cast<std::size_t>(p.registro)].matricula, q.matricula);
        EXPECT_EQ(p.resposta, q.resposta);
        EXPECT_EQ(p.encontrada, q.encontrada);
        EXPECT_EQ(p.lugar, q.lugar);
    }
}

INSTANTIATE_TEST_SUITE_P(Exercicios, Respostas, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<Caso>& i) { return i.param.nome; });

// The exercises with tombstones against the analysis core's other walk of a
// table with removals (TabelaComLapides, written apart from the trace):
// the same records inserted and removed, each question's table is the
// model's, and each answer what the model does.
TEST(Exercicios, ComLapidesComoOModelo) {
    int32_t naLapide = 0;
    int32_t buscasDeRemovidas = 0;
    for (const Sequencia sequencia : {Sequencia::linear, Sequencia::quadratica, Sequencia::duplo}) {
        for (const Metodo metodo : {Metodo::divisao, Metodo::dobra, Metodo::multiplicacao}) {
            for (const int32_t m : {1, 2, 7, 13, 31, 64}) {
                for (uint64_t semente = 1; semente <= 20; semente++) {
                    SCOPED_TRACE(std::to_string(m) + " posições, semente " +
                                 std::to_string(semente));
                    const Exercicio e =
                        geraExercicio(semente, m, metodo, sequencia, maisPerguntas, true);
                    const Exercicio sem =
                        geraExercicio(semente, m, metodo, sequencia, maisPerguntas, false);
                    ASSERT_EQ(e.iniciais, sem.iniciais);
                    for (int32_t k = 0; k < e.iniciais; k++) {
                        ASSERT_EQ(e.registros[static_cast<std::size_t>(k)].matricula,
                                  sem.registros[static_cast<std::size_t>(k)].matricula);
                    }
                    TabelaComLapides modelo(e.registros, metodo, Campo::matricula, sequencia, m);
                    for (int32_t k = 0; k < e.iniciais; k++) {
                        modelo.insere(static_cast<std::size_t>(k));
                    }
                    // A third of the records that got a slot, at least one, before
                    // the first question; the others just before theirs.
                    const int64_t antes = modelo.registros();
                    int64_t depois = 0;
                    for (const Pergunta& p : e.perguntas) {
                        depois += p.removidoAntes >= 0 ? 1 : 0;
                    }
                    const auto iniciais = static_cast<int64_t>(e.removidos.size()) - depois;
                    EXPECT_EQ(iniciais, antes >= 3 ? antes / 3 : antes > 0 ? 1 : 0);
                    for (int64_t k = 0; k < iniciais; k++) {
                        const int32_t r = e.removidos[static_cast<std::size_t>(k)];
                        ASSERT_EQ(modelo.remove(e.registros[static_cast<std::size_t>(r)]), r);
                    }
                    for (const Pergunta& p : e.perguntas) {
                        if (p.removidoAntes >= 0) {
                            ASSERT_EQ(modelo.remove(
                                          e.registros[static_cast<std::size_t>(p.removidoAntes)]),
                                      p.removidoAntes);
                        }
                        for (int32_t s = 0; s < m; s++) {
                            const int32_t o = modelo.ocupante()[static_cast<std::size_t>(s)];
                            const bool lapide = p.lapides.count(s) != 0;
                            ASSERT_EQ(o == TabelaComLapides::lapide, lapide) << s;
                            ASSERT_EQ(o >= 0 ? o : -1, p.ocupante[static_cast<std::size_t>(s)])
                                << s;
                        }
                        const Registro& alvo = e.registros[static_cast<std::size_t>(p.registro)];
                        if (p.tipo == TipoPergunta::posicao) {
                            const bool antesLapide = p.resposta >= 0 && p.lapides.count(p.resposta);
                            naLapide += antesLapide ? 1 : 0;
                            const bool inserida =
                                modelo.insere(static_cast<std::size_t>(p.registro));
                            ASSERT_EQ(inserida, p.resposta >= 0);
                            if (inserida) {
                                ASSERT_EQ(modelo.ocupante()[static_cast<std::size_t>(p.resposta)],
                                          p.registro);
                            }
                        } else if (p.tipo == TipoPergunta::sondagens) {
                            const ResultadoBusca b = modelo.busca(alvo);
                            ASSERT_EQ(b.sondagens, p.resposta);
                            ASSERT_EQ(b.encontrado, p.encontrada);
                            for (const int32_t r : e.removidos) {
                                buscasDeRemovidas += r == p.registro ? 1 : 0;
                            }
                        }
                    }
                }
            }
        }
    }
    // The lessons are there: inserts into a tombstone, searches of a
    // removed key.
    EXPECT_GT(naLapide, 500);
    EXPECT_GT(buscasDeRemovidas, 500);
}

// With tombstones, at least a third of the inserts and of the searches meet
// a tombstone on their walk, however many questions, by every method and
// sequence, from 4 slots: up to 3 a table starts with one record, whose
// tombstone the first insert takes, and the last record is never removed.
TEST(Exercicios, ComLapidesAsPerguntasEncontramLapides) {
    for (int32_t m = 4; m <= maiorTabelaExercicio; m++) {
        int32_t insercoes = 0;
        int32_t insercoesNaLapide = 0;
        int32_t buscas = 0;
        int32_t buscasPelaLapide = 0;
        for (const Sequencia sequencia :
             {Sequencia::linear, Sequencia::quadratica, Sequencia::duplo}) {
            for (const Metodo metodo : {Metodo::divisao, Metodo::dobra, Metodo::multiplicacao}) {
                for (const int32_t quantos : {2, 5, 10, maisPerguntas}) {
                    for (uint64_t semente = 1; semente <= 10; semente++) {
                        const Exercicio e =
                            geraExercicio(semente, m, metodo, sequencia, quantos, true);
                        for (const Pergunta& p : e.perguntas) {
                            bool lapide = false;
                            for (const PassoRastreio& passo : p.rastreio.passos) {
                                lapide = lapide || passo.lapide.has_value();
                            }
                            if (p.tipo == TipoPergunta::posicao) {
                                insercoes++;
                                insercoesNaLapide += lapide ? 1 : 0;
                            } else if (p.tipo == TipoPergunta::sondagens) {
                                buscas++;
                                buscasPelaLapide += lapide ? 1 : 0;
                            }
                        }
                    }
                }
            }
        }
        SCOPED_TRACE(std::to_string(m) + " posições");
        EXPECT_GE(3 * insercoesNaLapide, insercoes);
        EXPECT_GE(3 * buscasPelaLapide, buscas);
    }
}

TEST(Exercicios, RespostaEmPalavras) {
    const Exercicio e = geraExercicio(5, 1, Metodo::divisao, Sequencia::linear, 4);
    EXPECT_EQ(respostaEmPalavras(e.perguntas[0]), "posição 0");
    EXPECT_EQ(respostaEmPalavras(e.perguntas[1]), "1 sondagem, encontrada");
    EXPECT_EQ(respostaEmPalavras(e.perguntas[3]), "nenhuma posição livre");
    const Exercicio d = geraExercicio(7, 13, Metodo::divisao, Sequencia::linear, 5);
    EXPECT_EQ(respostaEmPalavras(d.perguntas[4]), "3 sondagens, não encontrada");
}

std::string folha(const Exercicio& e, Formato f, bool respostas) {
    std::ostringstream o;
    escreveExercicio(o, f, e, respostas);
    return o.str();
}

TEST(Exercicios, MesmaSementeMesmoExercicio) {
    const auto gera = [](uint64_t s) {
        return folha(geraExercicio(s, 13, Metodo::dobra, Sequencia::quadratica, 12), Formato::json,
                     true);
    };
    EXPECT_EQ(gera(42), gera(42));
    EXPECT_NE(gera(42), gera(43));
}

TEST(Exercicios, EscolhasForaDosLimites) {
    for (const auto& [m, quantos] : {std::array<int32_t, 2>{0, 5}, {65, 5}, {13, 0}, {13, 31}}) {
        EXPECT_THROW(geraExercicio(1, m, Metodo::divisao, Sequencia::linear, quantos), ErroEntrada)
            << m << " " << quantos;
    }
}

// The program's standard output (status 0 expected).
std::string executa(const std::string& argumentos) {
    const std::string comando = std::string("'") + TABELAHASH_ANALISE + "' " + argumentos;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(comando.c_str(), "r"), pclose);
    EXPECT_NE(p, nullptr);
    std::string saida;
    std::array<char, 4096> b{};
    for (std::size_t n = 0; p && (n = fread(b.data(), 1, b.size(), p.get())) > 0;) {
        saida.append(b.data(), n);
    }
    EXPECT_EQ(pclose(p.release()), 0) << comando;
    return saida;
}

TEST(Exercicios, OComandoDaAsPerguntasSemAsRespostas) {
    const std::string escolhas = "exercicios --semente 7 --tamanho 13 --quantos 6";
    const std::string perguntas = executa(escolhas);
    const std::string comRespostas = executa(escolhas + " --respostas");
    // The command's sheet is the one of the exercise drawn from its choices.
    const Exercicio e = geraExercicio(7, 13, Metodo::divisao, Sequencia::linear, 6);
    EXPECT_EQ(perguntas, folha(e, Formato::texto, false));
    EXPECT_EQ(comRespostas, folha(e, Formato::texto, true));
    // The answers worked out above, and the arithmetic, only with --respostas.
    for (const char* resposta :
         {"resposta: posição 11", "resposta: 2 sondagens, encontrada",
          "resposta: 3 sondagens, não encontrada", "chaveDivisao_Matricula", "sondagem 1:"}) {
        EXPECT_NE(comRespostas.find(resposta), std::string::npos) << resposta;
        EXPECT_EQ(perguntas.find(resposta), std::string::npos) << resposta;
    }
    EXPECT_EQ(perguntas.find("resposta"), std::string::npos);

    const auto json = nlohmann::json::parse(executa(escolhas + " --formato json"));
    ASSERT_EQ(json.at("perguntas").size(), 6U);
    for (const auto& p : json.at("perguntas")) {
        EXPECT_FALSE(p.contains("resposta")) << p.dump();
        EXPECT_FALSE(p.contains("linhas")) << p.dump();
    }
    const auto jsonComRespostas =
        nlohmann::json::parse(executa(escolhas + " --formato json --respostas"));
    EXPECT_EQ(jsonComRespostas.at("perguntas").at(0).at("resposta").at("posicao"), 11);
    EXPECT_EQ(jsonComRespostas.at("perguntas").at(4).at("resposta").at("sondagens"), 3);

    // With tombstones: the sheet names them, and its tables show them.
    const std::string lapides = "exercicios --semente 42 --tamanho 13 --quantos 6 --lapides";
    const Exercicio l = geraExercicio(42, 13, Metodo::divisao, Sequencia::linear, 6, true);
    EXPECT_EQ(executa(lapides), folha(l, Formato::texto, false));
    EXPECT_NE(executa(lapides).find("tabela: 0:- 1:(33993103) 2:(74156487) 3:95732523"),
              std::string::npos);
    EXPECT_NE(executa(lapides + " --respostas")
                  .find("-> posição 2 lápide de 74156487 (Aluno 74156487)\n"),
              std::string::npos);
    const auto jsonLapides = nlohmann::json::parse(executa(lapides + " --formato json"));
    EXPECT_EQ(jsonLapides.at("lapides"), true);
    EXPECT_EQ(jsonLapides.at("perguntas").at(0).at("tabela").at(1),
              nlohmann::json({{"lapide", 33993103}}));
    EXPECT_EQ(json.at("lapides"), false);
}

} // namespace
