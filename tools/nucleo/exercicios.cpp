// SPDX-License-Identifier: MIT
#include "exercicios.h"

#include "estatistica.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

namespace analise {

namespace {

using nlohmann::json;

const char* nomeDoTipo(TipoPergunta t) {
    switch (t) {
    case TipoPergunta::posicao:
        return "posicao";
    case TipoPergunta::sondagens:
        return "sondagens";
    case TipoPergunta::casa:
        break;
    }
    return "casa";
}

std::string plural(int32_t k, const char* um, const char* varios) {
    return std::to_string(k) + " " + (k == 1 ? um : varios);
}

} // namespace

Exercicio geraExercicio(uint64_t semente, int32_t m, Metodo metodo, Sequencia sequencia,
                        int32_t quantos) {
    if (m < 1 || m > maiorTabelaExercicio) {
        throw ErroEntrada("M = " + std::to_string(m) + ": um exercício usa de 1 a " +
                          std::to_string(maiorTabelaExercicio) + " posições");
    }
    if (quantos < 1 || quantos > maisPerguntas) {
        throw ErroEntrada(std::to_string(quantos) + " perguntas: um exercício tem de 1 a " +
                          std::to_string(maisPerguntas));
    }
    Exercicio e;
    e.semente = semente;
    e.m = m;
    e.metodo = metodo;
    e.sequencia = sequencia;
    // About half the slots taken before the first question, so that keys
    // collide from the start; the records of the questions follow, one each.
    e.iniciais = m / 2;
    e.registros = geraRegistros(e.iniciais + quantos, Padrao{Padrao::aleatorio, 1}, semente);
    const std::vector<Registro> iniciais(e.registros.begin(), e.registros.begin() + e.iniciais);
    Colocacao tabela = coloca(iniciais, metodo, Campo::matricula, sequencia, m);
    int32_t ultimaInserida = -1;
    for (int32_t k = 0; k < quantos; k++) {
        Pergunta p;
        p.tipo = static_cast<TipoPergunta>(k % 3);
        p.registro = e.iniciais + k;
        // A search, every other time, for the key the question before
        // inserted, which the table holds; else for a key it does not.
        if (p.tipo == TipoPergunta::sondagens && (k / 3) % 2 == 0 && ultimaInserida >= 0) {
            p.registro = ultimaInserida;
        }
        p.ocupante = tabela.ocupante;
        const Registro& alvo = e.registros[static_cast<std::size_t>(p.registro)];
        // The home slot is where attempt 0 of linear probing looks: the key
        // method's result, brought into the table when it falls outside.
        p.rastreio = rastreia(e.registros, tabela, alvo, metodo, Campo::matricula,
                              p.tipo == TipoPergunta::casa ? Sequencia::linear : sequencia, m,
                              p.tipo != TipoPergunta::posicao);
        switch (p.tipo) {
        case TipoPergunta::posicao:
            p.resposta = p.rastreio.sucesso ? p.rastreio.posicaoFinal : -1;
            if (p.rastreio.sucesso) {
                tabela.ocupante[static_cast<std::size_t>(p.resposta)] = p.registro;
                tabela.colocadas++;
                ultimaInserida = p.registro;
            }
            break;
        case TipoPergunta::sondagens:
            p.resposta = static_cast<int32_t>(p.rastreio.passos.size());
            p.encontrada = p.rastreio.sucesso;
            break;
        case TipoPergunta::casa:
            p.resposta = p.rastreio.passos.front().posicao;
            break;
        }
        e.perguntas.push_back(std::move(p));
    }
    return e;
}

std::string enunciado(const Exercicio& e, const Pergunta& p) {
    const std::string mat =
        std::to_string(e.registros[static_cast<std::size_t>(p.registro)].matricula);
    switch (p.tipo) {
    case TipoPergunta::posicao:
        return "Em que posição fica a matrícula " + mat +
               " ao ser inserida? (\"nenhuma\" se não houver posição livre)";
    case TipoPergunta::sondagens:
        return "Quantas sondagens faz a busca da matrícula " + mat + ", e ela a encontra?";
    case TipoPergunta::casa:
        break;
    }
    return std::string("Qual é a posição inicial da matrícula ") + mat + " pelo método " +
           rotuloDe(e.metodo) + "?";
}

std::string respostaEmPalavras(const Pergunta& p) {
    switch (p.tipo) {
    case TipoPergunta::posicao:
        return p.resposta < 0 ? "nenhuma posição livre" : "posição " + std::to_string(p.resposta);
    case TipoPergunta::sondagens:
        return plural(p.resposta, "sondagem", "sondagens") +
               (p.encontrada ? ", encontrada" : ", não encontrada");
    case TipoPergunta::casa:
        break;
    }
    return "posição " + std::to_string(p.resposta);
}

std::vector<std::string> linhasDaResposta(const Exercicio& e, const Pergunta& p) {
    std::vector<std::string> linhas = p.rastreio.casa;
    if (p.tipo == TipoPergunta::casa) {
        if (p.rastreio.resultadoChave < 0 || p.rastreio.resultadoChave >= e.m) {
            linhas.push_back("tentativa 0: " + p.rastreio.passos.front().conta);
        }
        linhas.push_back("posição inicial " + std::to_string(p.resposta));
        return linhas;
    }
    for (const PassoRastreio& passo : p.rastreio.passos) {
        std::string l = "sondagem " + std::to_string(passo.tentativa + 1) + ": " + passo.conta +
                        " -> posição " + std::to_string(passo.posicao);
        if (passo.ocupante < 0) {
            l += " livre";
        } else {
            const Registro& r = e.registros[static_cast<std::size_t>(passo.ocupante)];
            l += " ocupada por " + std::to_string(r.matricula) + " (" + r.nome + ")";
        }
        linhas.push_back(l + (passo.mesmaChave ? ", a mesma chave" : ""));
    }
    linhas.push_back(p.rastreio.desfecho);
    return linhas;
}

void escreveExercicio(std::ostream& o, Formato f, const Exercicio& e, bool respostas) {
    const auto tabelaJson = [&](const std::vector<int32_t>& ocupante) {
        json t = json::array();
        for (const int32_t r : ocupante) {
            t.push_back(r < 0 ? json(nullptr)
                              : json(e.registros[static_cast<std::size_t>(r)].matricula));
        }
        return t;
    };
    const auto tabelaTexto = [&](const std::vector<int32_t>& ocupante) {
        std::string t;
        for (std::size_t s = 0; s < ocupante.size(); s++) {
            t += (s != 0 ? " " : "") + std::to_string(s) + ":" +
                 (ocupante[s] < 0
                      ? std::string("-")
                      : std::to_string(
                            e.registros[static_cast<std::size_t>(ocupante[s])].matricula));
        }
        return t;
    };
    if (f == Formato::json) {
        json perguntas = json::array();
        for (std::size_t k = 0; k < e.perguntas.size(); k++) {
            const Pergunta& p = e.perguntas[k];
            json j = {{"numero", k + 1},
                      {"tipo", nomeDoTipo(p.tipo)},
                      {"matricula", e.registros[static_cast<std::size_t>(p.registro)].matricula},
                      {"enunciado", enunciado(e, p)},
                      {"tabela", tabelaJson(p.ocupante)}};
            if (respostas) {
                json r = {{"texto", respostaEmPalavras(p)}};
                if (p.tipo == TipoPergunta::sondagens) {
                    r["sondagens"] = p.resposta;
                    r["encontrada"] = p.encontrada;
                } else {
                    r["posicao"] = p.resposta < 0 ? json(nullptr) : json(p.resposta);
                }
                j["resposta"] = r;
                j["linhas"] = linhasDaResposta(e, p);
            }
            perguntas.push_back(j);
        }
        o << json{{"comando", "exercicios"},
                  {"semente", e.semente},
                  {"m", e.m},
                  {"metodo", nomeDe(e.metodo)},
                  {"sondagem", nomeDe(e.sequencia)},
                  {"chave", nomeDe(Campo::matricula)},
                  {"perguntas", perguntas}}
                 .dump(2)
          << "\n";
        return;
    }
    o << "Exercício de espalhamento: semente " << e.semente << ", M = " << e.m << ", método "
      << rotuloDe(e.metodo) << ", sondagem " << rotuloDe(e.sequencia) << " (chave: matrícula)\n";
    for (std::size_t k = 0; k < e.perguntas.size(); k++) {
        const Pergunta& p = e.perguntas[k];
        o << "\n"
          << (k + 1) << ". " << enunciado(e, p) << "\n   tabela: " << tabelaTexto(p.ocupante)
          << "\n";
        if (respostas) {
            o << "   resposta: " << respostaEmPalavras(p) << "\n";
            for (const std::string& l : linhasDaResposta(e, p)) {
                o << "     " << l << "\n";
            }
        }
    }
}

} // namespace analise
