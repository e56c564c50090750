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

// Mixed into the seed for the choice of the records removed, so that it
// draws apart from the records' own generator: the 64-bit golden ratio,
// whose bits are well mixed, so the two seeds differ in about half of them.
constexpr uint64_t sementeDasRemocoes = 0x9E3779B97F4A7C15;
// The spare records an exercise with tombstones may draw its inserts from,
// so that an insert lands in a tombstone: with a third of at most 32 records
// removed, a random key's walk meets one first often enough that a few
// hundred give one for every question that asks.
constexpr int64_t maisReservas = 512;

} // namespace

Exercicio geraExercicio(uint64_t semente, int32_t m, Metodo metodo, Sequencia sequencia,
                        int32_t quantos, bool comLapides) {
    if (m < 1 || m > maiorTabelaExercicio) {
        throw ErroEntrada("M = " + std::to_string(m) + ": um exercício usa de 1 a " +
                          std::to_string(maiorTabelaExercicio) + " posições");
    }
    if (quantos < 1 || quantos > maisPerguntas) {
        throw ErroEntrada(std::to_string(quantos) + " perguntas: um exercício tem de 1 a " +
                          std::to_string(maisPerguntas));
    }
    const bool encadeamento = sequencia == Sequencia::encadeamento;
    if (encadeamento && comLapides) {
        throw ErroEntrada("o encadeamento não deixa lápides: a remoção tira o registro da lista");
    }
    Exercicio e;
    e.semente = semente;
    e.m = m;
    e.metodo = metodo;
    e.sequencia = sequencia;
    // About half the slots taken before the first question, so that keys
    // collide from the start; the records of the questions follow, one each.
    e.iniciais = encadeamento ? m : m / 2;
    e.registros = geraRegistros(e.iniciais + quantos, Padrao{Padrao::aleatorio, 1}, semente);
    const std::vector<Registro> iniciais(e.registros.begin(), e.registros.begin() + e.iniciais);
    Colocacao tabela = coloca(iniciais, metodo, Campo::matricula, sequencia, m);
    Lapides lapides;
    e.comLapides = comLapides;
    // A generator of its own for the removals, so that the records stay
    // those of the same seed without tombstones; each removal walks as a
    // search, as the library's does, and returns the record removed.
    Gerador escolha(semente ^ sementeDasRemocoes);
    const auto removeRegistro = [&](int32_t r) {
        const Rastreio remocao =
            rastreia(e.registros, tabela, e.registros[static_cast<std::size_t>(r)], metodo,
                     Campo::matricula, sequencia, m, true, &lapides);
        if (!remocao.sucesso) {
            return -1;
        }
        const int32_t removido = tabela.ocupante[static_cast<std::size_t>(remocao.posicaoFinal)];
        marcaLapide(e.registros, tabela, lapides, remocao.posicaoFinal);
        return removido;
    };
    if (comLapides) {
        std::vector<int32_t> restantes;
        for (int32_t k = 0; k < e.iniciais; k++) {
            if (tabela.posicao[static_cast<std::size_t>(k)] >= 0) {
                restantes.push_back(k);
            }
        }
        const auto colocados = static_cast<int32_t>(restantes.size());
        const int32_t quantas = colocados >= 3 ? colocados / 3 : colocados > 0 ? 1 : 0;
        for (int32_t k = 0; k < quantas; k++) {
            const auto i = escolha.abaixo(static_cast<uint32_t>(restantes.size()));
            const int32_t r = restantes[i];
            restantes.erase(restantes.begin() + static_cast<std::ptrdiff_t>(i));
            const int32_t removido = removeRegistro(r);
            if (removido >= 0) {
                e.removidos.push_back(removido);
            }
        }
    }
    // With tombstones, every other insert and every other search (the first
    // of each among them) is meant to meet one: the insert of a key that
    // stores into a tombstone, the search of a removed key, past its own.
    // An insert into a tombstone uses it up, so when none is left (or, for
    // the search, none of a removed key), one more record is removed first,
    // said in the question and shown in its table.
    const auto alvoDaLapide = [&lapides, &e]() {
        for (auto r = e.removidos.rbegin(); r != e.removidos.rend(); ++r) {
            for (const auto& [posicao, registro] : lapides) {
                if (registro.matricula == e.registros[static_cast<std::size_t>(*r)].matricula) {
                    return *r;
                }
            }
        }
        return -1;
    };
    const auto removeOutro = [&]() {
        std::vector<int32_t> presentes;
        for (const int32_t o : tabela.ocupante) {
            if (o >= 0) {
                presentes.push_back(o);
            }
        }
        // Never the last record: the library does not walk an empty table.
        if (presentes.size() < 2) {
            return -1;
        }
        const int32_t removido =
            removeRegistro(presentes[escolha.abaixo(static_cast<uint32_t>(presentes.size()))]);
        if (removido >= 0) {
            e.removidos.push_back(removido);
        }
        return removido;
    };
    int32_t ultimaInserida = -1;
    std::size_t proximaRemovida = 0;
    std::vector<Registro> reservas;
    std::size_t proximaReserva = 0;
    for (int32_t k = 0; k < quantos; k++) {
        Pergunta p;
        p.tipo = static_cast<TipoPergunta>(k % 3);
        p.registro = e.iniciais + k;
        const bool naLapide = comLapides && (k / 3) % 2 == 0;
        const bool semLapide =
            p.tipo == TipoPergunta::posicao ? lapides.empty() : alvoDaLapide() < 0;
        if (naLapide && p.tipo != TipoPergunta::casa && semLapide) {
            p.removidoAntes = removeOutro();
        }
        // A search, every other time, for the key the question before
        // inserted, which the table holds; else for a key it does not. With
        // tombstones the key it does not hold comes first: the latest
        // removed whose tombstone stands.
        if (naLapide && p.tipo == TipoPergunta::sondagens && alvoDaLapide() >= 0) {
            p.registro = alvoDaLapide();
        } else if (p.tipo == TipoPergunta::sondagens && (comLapides || (k / 3) % 2 == 0) &&
                   ultimaInserida >= 0) {
            p.registro = ultimaInserida;
        } else if (p.tipo == TipoPergunta::sondagens && !e.removidos.empty()) {
            p.registro = e.removidos[proximaRemovida++ % e.removidos.size()];
        }
        p.ocupante = tabela.ocupante;
        p.lapides = lapides;
        if (encadeamento) {
            for (int32_t s = 0; s < m; s++) {
                p.listas.push_back(listaDa(tabela, s));
            }
        }
        // The home slot is where attempt 0 of linear probing looks: the key
        // method's result, brought into the table when it falls outside.
        // Chaining's own trace names it.
        const auto traca = [&](int32_t registro) {
            const bool primeiraSonda = p.tipo == TipoPergunta::casa && !encadeamento;
            return rastreia(e.registros, tabela, e.registros[static_cast<std::size_t>(registro)],
                            metodo, Campo::matricula, primeiraSonda ? Sequencia::linear : sequencia,
                            m, p.tipo != TipoPergunta::posicao, &lapides);
        };
        p.rastreio = traca(p.registro);
        // Every other insert, with tombstones, of a key that stores into
        // one: the first of the spare records whose walk meets a tombstone
        // before a free slot, if any does.
        if (p.tipo == TipoPergunta::posicao && naLapide && !lapides.empty() &&
            lapides.count(p.rastreio.posicaoFinal) == 0) {
            if (reservas.empty()) {
                reservas = geraRegistros(maisReservas, Padrao{Padrao::aleatorio, 1},
                                         semente ^ sementeDasRemocoes);
            }
            for (; proximaReserva < reservas.size(); proximaReserva++) {
                e.registros.push_back(reservas[proximaReserva]);
                const auto candidato = static_cast<int32_t>(e.registros.size() - 1);
                Rastreio r = traca(candidato);
                if (r.sucesso && lapides.count(r.posicaoFinal) != 0) {
                    p.registro = candidato;
                    p.rastreio = std::move(r);
                    proximaReserva++;
                    break;
                }
                e.registros.pop_back();
            }
        }
        switch (p.tipo) {
        case TipoPergunta::posicao:
            p.resposta = p.rastreio.sucesso ? p.rastreio.posicaoFinal : -1;
            if (encadeamento) {
                p.lugar = p.rastreio.lugarNaLista;
                poeNaLista(tabela, p.registro, p.resposta);
                ultimaInserida = p.registro;
            } else if (p.rastreio.sucesso) {
                tabela.ocupante[static_cast<std::size_t>(p.resposta)] = p.registro;
                // The placement's list of slots, grown to the records of the
                // questions, so that a later removal may take this one.
                tabela.posicao.resize(e.registros.size(), -1);
                tabela.posicao[static_cast<std::size_t>(p.registro)] = p.resposta;
                tabela.colocadas++;
                lapides.erase(p.resposta);
                ultimaInserida = p.registro;
            }
            break;
        case TipoPergunta::sondagens:
            p.resposta = static_cast<int32_t>(p.rastreio.passos.size());
            p.encontrada = p.rastreio.sucesso;
            break;
        case TipoPergunta::casa:
            p.resposta = encadeamento ? p.rastreio.posicaoFinal : p.rastreio.passos.front().posicao;
            break;
        }
        e.perguntas.push_back(std::move(p));
    }
    return e;
}

std::string enunciado(const Exercicio& e, const Pergunta& p) {
    const std::string mat =
        std::to_string(e.registros[static_cast<std::size_t>(p.registro)].matricula);
    if (p.removidoAntes >= 0) {
        Pergunta semRemocao = p;
        semRemocao.removidoAntes = -1;
        return "Antes desta pergunta, a matrícula " +
               std::to_string(e.registros[static_cast<std::size_t>(p.removidoAntes)].matricula) +
               " foi removida. " + enunciado(e, semRemocao);
    }
    const bool encadeamento = e.sequencia == Sequencia::encadeamento;
    switch (p.tipo) {
    case TipoPergunta::posicao:
        return encadeamento ? "Em que posição, e em que lugar da sua lista, fica a matrícula " +
                                  mat + " ao ser inserida?"
                            : "Em que posição fica a matrícula " + mat +
                                  " ao ser inserida? (\"nenhuma\" se não houver posição livre)";
    case TipoPergunta::sondagens:
        return std::string("Quantas ") + (encadeamento ? "comparações de chave" : "sondagens") +
               " faz a busca da matrícula " + mat + ", e ela a encontra?";
    case TipoPergunta::casa:
        break;
    }
    return std::string("Qual é a posição inicial da matrícula ") + mat + " pelo método " +
           rotuloDe(e.metodo) + "?";
}

std::string respostaEmPalavras(const Pergunta& p) {
    switch (p.tipo) {
    case TipoPergunta::posicao:
        if (p.lugar > 0) {
            return "posição " + std::to_string(p.resposta) + ", o registro " +
                   std::to_string(p.lugar) + " da lista";
        }
        return p.resposta < 0 ? "nenhuma posição livre" : "posição " + std::to_string(p.resposta);
    case TipoPergunta::sondagens:
        return (p.rastreio.sequencia == Sequencia::encadeamento
                    ? plural(p.resposta, "comparação", "comparações")
                    : plural(p.resposta, "sondagem", "sondagens")) +
               (p.encontrada ? ", encontrada" : ", não encontrada");
    case TipoPergunta::casa:
        break;
    }
    return "posição " + std::to_string(p.resposta);
}

std::vector<std::string> linhasDaResposta(const Exercicio& e, const Pergunta& p) {
    std::vector<std::string> linhas = p.rastreio.casa;
    if (p.tipo == TipoPergunta::casa) {
        // Chaining's home lines name the slot the result is brought to.
        if ((p.rastreio.resultadoChave < 0 || p.rastreio.resultadoChave >= e.m) &&
            e.sequencia != Sequencia::encadeamento) {
            linhas.push_back("tentativa 0: " + p.rastreio.passos.front().conta);
        }
        linhas.push_back("posição inicial " + std::to_string(p.resposta));
        return linhas;
    }
    for (const PassoRastreio& passo : p.rastreio.passos) {
        linhas.push_back(descrevePasso(p.rastreio, passo, e.registros));
    }
    linhas.push_back(p.rastreio.desfecho);
    return linhas;
}

void escreveExercicio(std::ostream& o, Formato f, const Exercicio& e, bool respostas) {
    // A slot holds a record's key, a tombstone with the key removed, or nothing.
    // With chaining, a slot holds its list's keys in order.
    const auto matricula = [&](int32_t r) {
        return e.registros[static_cast<std::size_t>(r)].matricula;
    };
    const auto tabelaJson = [&](const Pergunta& p) {
        json t = json::array();
        for (const std::vector<int32_t>& lista : p.listas) {
            json chaves = json::array();
            for (const int32_t r : lista) {
                chaves.push_back(matricula(r));
            }
            t.push_back(chaves);
        }
        for (std::size_t s = 0; s < p.ocupante.size() && p.listas.empty(); s++) {
            const int32_t r = p.ocupante[s];
            const auto l = p.lapides.find(static_cast<int32_t>(s));
            t.push_back(r >= 0 ? json(e.registros[static_cast<std::size_t>(r)].matricula)
                        : l != p.lapides.end() ? json{{"lapide", l->second.matricula}}
                                               : json(nullptr));
        }
        return t;
    };
    const auto tabelaTexto = [&](const Pergunta& p) {
        std::string t;
        for (std::size_t s = 0; s < p.listas.size(); s++) {
            std::string chaves;
            for (const int32_t r : p.listas[s]) {
                chaves += (chaves.empty() ? "" : ",") + std::to_string(matricula(r));
            }
            t += (s != 0 ? " " : "") + std::to_string(s) + ":" + (chaves.empty() ? "-" : chaves);
        }
        for (std::size_t s = 0; s < p.ocupante.size() && p.listas.empty(); s++) {
            const int32_t r = p.ocupante[s];
            const auto l = p.lapides.find(static_cast<int32_t>(s));
            t += (s != 0 ? " " : "") + std::to_string(s) + ":" +
                 (r >= 0 ? std::to_string(e.registros[static_cast<std::size_t>(r)].matricula)
                  : l != p.lapides.end() ? "(" + std::to_string(l->second.matricula) + ")"
                                         : std::string("-"));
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
                      {"tabela", tabelaJson(p)}};
            if (respostas) {
                json r = {{"texto", respostaEmPalavras(p)}};
                if (p.tipo == TipoPergunta::sondagens) {
                    r["sondagens"] = p.resposta;
                    r["encontrada"] = p.encontrada;
                } else {
                    r["posicao"] = p.resposta < 0 ? json(nullptr) : json(p.resposta);
                }
                if (p.lugar > 0) {
                    r["lugar"] = p.lugar;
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
                  {"lapides", e.comLapides},
                  {"perguntas", perguntas}}
                 .dump(2)
          << "\n";
        return;
    }
    const bool encadeamento = e.sequencia == Sequencia::encadeamento;
    o << "Exercício de espalhamento: semente " << e.semente << ", M = " << e.m << ", método "
      << rotuloDe(e.metodo) << (encadeamento ? ", " : ", sondagem ") << rotuloDe(e.sequencia)
      << " (chave: matrícula)\n";
    if (encadeamento) {
        o << "Com encadeamento: cada posição guarda uma lista, escrita na tabela em ordem; a "
             "inserção põe o registro no fim da lista da sua posição inicial, e a busca compara "
             "as chaves da lista em ordem.\n";
    }
    if (e.comLapides) {
        std::size_t antes = e.removidos.size();
        for (const Pergunta& p : e.perguntas) {
            antes -= p.removidoAntes >= 0 ? 1 : 0;
        }
        o << "Com lápides: antes da primeira pergunta, " << antes
          << (antes == 1 ? " registro foi removido" : " registros foram removidos")
          << ". Na tabela, (M) é a lápide da matrícula M: a busca passa por ela, e a inserção "
             "guarda o registro na primeira posição livre ou lápide do caminho.\n";
    }
    for (std::size_t k = 0; k < e.perguntas.size(); k++) {
        const Pergunta& p = e.perguntas[k];
        o << "\n"
          << (k + 1) << ". " << enunciado(e, p) << "\n   tabela: " << tabelaTexto(p) << "\n";
        if (respostas) {
            o << "   resposta: " << respostaEmPalavras(p) << "\n";
            for (const std::string& l : linhasDaResposta(e, p)) {
                o << "     " << l << "\n";
            }
        }
    }
}

} // namespace analise
