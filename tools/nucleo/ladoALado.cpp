// SPDX-License-Identifier: MIT
#include "ladoALado.h"

#include "rastreio.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace analise {

namespace {

// Mean keys compared by searches for the present records and for the
// absent keys.
void medias(const std::vector<Registro>& todos, const Colocacao& t,
            const std::deque<int32_t>& presentes, const std::vector<Registro>& ausentes,
            Metodo metodo, Campo campo, int32_t m, double& sucesso, double& fracasso) {
    // Each search reports its own int32_t count, and the 64-bit sum holds the total over all of
    // them.
    int64_t soma = 0;
    int32_t comparacoes = 0;
    // Every present record is searched by its own key. When two share a key, both searches stop at
    // the first one in the list, so the later record adds the earlier one's cost, not its own
    // place.
    for (const int32_t k : presentes) {
        (void)primeiroDaChave(todos, t, todos[static_cast<std::size_t>(k)], metodo, campo, m,
                              comparacoes);
        soma += comparacoes;
    }
    // With no record present the success mean is given as 0 rather than divided by zero.
    sucesso =
        presentes.empty() ? 0 : static_cast<double>(soma) / static_cast<double>(presentes.size());
    soma = 0;
    for (const Registro& a : ausentes) {
        (void)primeiroDaChave(todos, t, a, metodo, campo, m, comparacoes);
        soma += comparacoes;
    }
    fracasso = static_cast<double>(soma) / static_cast<double>(ausentes.size());
}

} // namespace

EstatisticaRemocoes remocoesComEncadeamento(const std::vector<Registro>& registros, Metodo metodo,
                                            Campo campo, int32_t m, int64_t trocas, int pontos) {
    // inicio owns the records and the statistics that the next three references point into, so it
    // has to outlive the whole loop.
    InicioRemocoes inicio = iniciaRemocoes(registros, campo, Sequencia::encadeamento, m, trocas);
    EstatisticaRemocoes& est = inicio.est;
    const std::vector<Registro>& todos = inicio.todos;
    const std::vector<Registro>& ausentes = inicio.ausentes;

    ColocacaoEmPartes partes(todos, metodo, campo, Sequencia::encadeamento, m);
    partes.avanca(registros.size());
    // From here on the lists are edited directly through this reference; partes only built the
    // starting table.
    Colocacao& tabela = partes.tabela();
    std::deque<int32_t> presentes(registros.size()); // oldest first
    for (std::size_t k = 0; k < presentes.size(); k++) {
        presentes[k] = static_cast<int32_t>(k);
    }
    // Both the table that lives through the turns and the rebuilt one take home slots from here,
    // so their lists can be compared.
    const auto casaDe = [&](std::size_t k) {
        return posicaoDe(chave(metodo, campo, todos[k], m), m);
    };
    const int p = std::max(pontos, 1);
    int64_t feitas = 0;
    for (int ponto = 0; ponto <= p; ponto++) {
        // feitas carries over from point to point, so each point only makes the turns still owed.
        // Multiplying before dividing lands the last point exactly on trocas: 10 turns and 4
        // points give 0, 2, 5, 7 and 10, the first measured before any turn.
        for (const int64_t meta = trocas * ponto / p; feitas < meta; feitas++) {
            // Only a start without records gets past this with nothing to remove: the first turn
            // then just inserts, and later turns swap one for one.
            if (!presentes.empty()) {
                int32_t comparacoes = 0;
                const int32_t removido = primeiroDaChave(
                    todos, tabela, todos[static_cast<std::size_t>(presentes.front())], metodo,
                    campo, m, comparacoes);
                tiraDaLista(tabela, removido);
                // With repeated keys the search finds the first record of
                // the oldest one's key: that one leaves.
                presentes.erase(std::find(presentes.begin(), presentes.end(), removido));
            }
            const auto novo = static_cast<std::size_t>(est.n + feitas);
            poeNaLista(tabela, static_cast<int32_t>(novo), casaDe(novo));
            presentes.push_back(static_cast<int32_t>(novo));
        }
        PontoRemocoes pr;
        pr.trocas = feitas;
        pr.presentes = static_cast<int64_t>(presentes.size());
        medias(todos, tabela, presentes, ausentes, metodo, campo, m, pr.sucesso, pr.fracasso);
        Colocacao nova;
        nova.ocupante.assign(static_cast<std::size_t>(m), -1);
        nova.proximo.assign(todos.size(), -1);
        nova.posicao.assign(todos.size(), -1);
        for (const int32_t k : presentes) {
            poeNaLista(nova, k, casaDe(static_cast<std::size_t>(k)));
        }
        medias(todos, nova, presentes, ausentes, metodo, campo, m, pr.sucessoReconstruida,
               pr.fracassoReconstruida);
        est.curva.push_back(pr);
    }
    // est is a member of a local, which a plain return would copy; the move hands its curve over
    // instead.
    return std::move(inicio.est);
}

// The slot count varies slowest: the results for ms[i] sit together from index 4 * i, in the order
// of todasAsSequencias. A count repeated in ms is computed and listed again.
std::vector<EstatisticaSondagem> sondagensLadoALado(const std::vector<Registro>& registros,
                                                    Metodo metodo, Campo campo,
                                                    const std::vector<int32_t>& ms,
                                                    int pontosDaCurva) {
    std::vector<EstatisticaSondagem> ests;
    for (const int32_t m : ms) {
        for (const Sequencia s : todasAsSequencias) {
            ests.push_back(estatisticaSondagem(registros, metodo, campo, s, m, pontosDaCurva));
        }
    }
    return ests;
}

std::vector<EstatisticaRemocoes> remocoesLadoALado(const std::vector<Registro>& registros,
                                                   Metodo metodo, Campo campo,
                                                   const std::vector<int32_t>& ms, int64_t trocas,
                                                   int pontos) {
    std::vector<EstatisticaRemocoes> ests;
    for (const int32_t m : ms) {
        for (const Sequencia s : todasAsSequencias) {
            // Same layout as sondagensLadoALado. Chaining goes to its own function because it
            // unlinks records from lists, where the probe sequences work on slots.
            ests.push_back(
                s == Sequencia::encadeamento
                    ? remocoesComEncadeamento(registros, metodo, campo, m, trocas, pontos)
                    : estatisticaRemocoes(registros, metodo, campo, s, m, trocas, pontos));
        }
    }
    return ests;
}

} // namespace analise
