// SPDX-License-Identifier: MIT
#include "estatistica.h"

#include "decimal.h"
#include "teoria.h"

#include <cmath>

#include <algorithm>
#include <deque>
#include <unordered_set>
#include <utility>

namespace analise {

namespace {

// Walks the probe sequence of a key from its home slot: attempts 0 to m - 1,
// stopping at the first slot for which para holds. Returns the slot, or -1,
// and the number of probes made.
template <typename Condicao>
int32_t caminha(Sequencia s, int32_t casa, int32_t chaveInt, int32_t m, int32_t& sondagens,
                Condicao para) {
    // Passes sonda the attempt number i, which is one less than the probe count: a hit at i = 0 is
    // one probe, so sondagens is i + 1.
    for (int32_t i = 0; i < m; i++) {
        const int32_t slot = sonda(s, casa, chaveInt, i, m);
        if (para(slot)) {
            sondagens = i + 1;
            return slot;
        }
    }
    // A walk that meets no suitable slot still costs all m probes, and -1 tells it from a hit on
    // the last probe, which also reports m.
    sondagens = m;
    return -1;
}

// Euclid's algorithm: the remainder shrinks until it is 0. For 12 and 8 it goes (12, 8), (8, 4),
// (4, 0) and gives 4.
int64_t mdc(int64_t a, int64_t b) {
    return b == 0 ? a : mdc(b, a % b);
}

// Beyond this the binomial's terms fall geometrically, and what is left of
// them adds up to much less than any figure shown.
constexpr double desprezivel = 1e-9;

// Rounds to the nearest whole percent, halves away from zero: 0.256 gives "26%".
std::string porcento(double x) {
    return std::to_string(std::lround(x * 100)) + "%";
}

} // namespace

namespace {

// distribuicaoTamanhos against the expected slots that esperadoDe(n, m, j)
// gives for bucket size j, a distribution that rises to a mode near n/m and
// falls after it.
template <typename Esperado>
std::vector<FaixaTamanho> distribuicao(const std::vector<int64_t>& baldes, int maxFaixas,
                                       Esperado esperadoDe) {
    const auto m = static_cast<int64_t>(baldes.size());
    int64_t n = 0;
    int64_t menor = INT64_MAX;
    int64_t maior = 0;
    for (const int64_t b : baldes) {
        n += b;
        menor = std::min(menor, b);
        maior = std::max(maior, b);
    }
    // Without buckets there is no n / m to take, and menor still holds INT64_MAX, so this return
    // must come before both are used.
    if (m == 0) {
        return {};
    }
    // The binomial rises to its mode, about n/m, and falls after it: walk out
    // from there while the sizes still matter, keeping the values for sums.
    const int64_t moda = std::min(n, n / m);
    std::vector<double> esperado; // esperado[j - inicioEsperado]
    // The range starts empty, with its end just below its start. The second loop below takes in
    // the mode whatever its expected value, so esperado holds at least one entry.
    int64_t inicioEsperado = moda;
    int64_t fimEsperado = moda - 1;
    while (inicioEsperado > 0 && esperadoDe(n, m, inicioEsperado - 1) >= desprezivel) {
        inicioEsperado--;
    }
    while (fimEsperado < n &&
           (fimEsperado < moda || esperadoDe(n, m, fimEsperado + 1) >= desprezivel)) {
        fimEsperado++;
    }
    // Entry 0 stands for size inicioEsperado, not size 0, so each later access subtracts that
    // offset and must stay within [inicioEsperado, fimEsperado].
    for (int64_t j = inicioEsperado; j <= fimEsperado; j++) {
        esperado.push_back(esperadoDe(n, m, j));
    }
    // Rows: the measured sizes and those a random function gives to at least
    // menorEsperadoListado slots.
    int64_t de = menor;
    int64_t ate = maior;
    // Expected sizes can only widen the rows. The measured extremes stay inside [de, ate], which
    // the counting loop at the end relies on for its indices.
    for (int64_t j = inicioEsperado; j <= fimEsperado; j++) {
        if (esperado[static_cast<std::size_t>(j - inicioEsperado)] >= menorEsperadoListado) {
            de = std::min(de, j);
            ate = std::max(ate, j);
        }
    }
    // Ranges of a round width (1, 2 or 5 times a power of ten) that start at
    // its multiples, so that every range reads as 0 to 49, 50 to 99, ...: the
    // narrowest such width that needs at most maxFaixas ranges.
    const int64_t linhas = std::max(maxFaixas, 1);
    int64_t passo = 1;
    // With sizes 3 to 47 and at most 10 ranges, width 1 needs 45 ranges, 2 needs 23, and 5 needs
    // 47/5 - 3/5 + 1 = 10, so 5 is taken. The search ends for any limit of 1 or more: once the
    // width exceeds ate, both quotients are 0 and one range is left.
    for (int64_t potencia = 1; (ate / passo) - (de / passo) + 1 > linhas; potencia *= 10) {
        for (const int64_t f : {1, 2, 5, 10}) {
            passo = f * potencia;
            if ((ate / passo) - (de / passo) + 1 <= linhas) {
                break;
            }
        }
    }
    // Rounds de down to a multiple of the width: sizes from 3 with width 5 start at 0, and the
    // first range reads 0 to 4.
    const int64_t primeira = de / passo * passo;
    std::vector<FaixaTamanho> faixas(static_cast<std::size_t>(ate / passo - de / passo + 1));
    for (std::size_t f = 0; f < faixas.size(); f++) {
        faixas[f].de = primeira + static_cast<int64_t>(f) * passo;
        faixas[f].ate = faixas[f].de + passo - 1;
        // A range may reach past the sizes whose expected values were kept, so its sum is clipped
        // to them. Sizes outside count as 0.
        for (int64_t j = std::max(faixas[f].de, inicioEsperado);
             j <= std::min(faixas[f].ate, fimEsperado); j++) {
            faixas[f].esperado += esperado[static_cast<std::size_t>(j - inicioEsperado)];
        }
    }
    // Each bucket falls in exactly one range, so the measured counts add up to m.
    for (const int64_t b : baldes) {
        faixas[static_cast<std::size_t>((b - primeira) / passo)].medido++;
    }
    return faixas;
}

} // namespace

// The expected counts come from teoria::baldesComJ, whose arguments are already in the order that
// distribuicao passes them: n, m, j.
std::vector<FaixaTamanho> distribuicaoTamanhos(const std::vector<int64_t>& baldes, int maxFaixas) {
    return distribuicao(baldes, maxFaixas, teoria::baldesComJ);
}

// Same rows as distribuicaoTamanhos, but the expected counts come from the load n / m. The
// division is done in double: 10 records in 4 lists give 2.5, where integers would give 2.
std::vector<FaixaTamanho> distribuicaoPoisson(const std::vector<int64_t>& baldes, int maxFaixas) {
    return distribuicao(baldes, maxFaixas, [](int64_t n, int64_t m, int64_t j) {
        const auto mm = static_cast<double>(m);
        return teoria::listasComJ(static_cast<double>(n) / mm, mm, j);
    });
}

// Reduces the bucket sizes to totals in one pass. It serves both the hash statistics and the list
// lengths of chaining, so it assumes nothing about where the sizes came from.
Espalhamento espalhamento(const std::vector<int64_t>& baldes) {
    Espalhamento e;
    e.m = static_cast<int32_t>(baldes.size());
    double soma = 0;
    for (std::size_t s = 0; s < baldes.size(); s++) {
        const int64_t b = baldes[s];
        e.n += b;
        e.distintas += b > 0 ? 1 : 0;
        // Finding each record of a list of b in turn takes 1 + 2 + ... + b comparisons, that is
        // b(b + 1) / 2: a bucket of 3 adds 6. The product is taken in double, so large buckets do
        // not overflow an integer.
        soma += static_cast<double>(b) * static_cast<double>(b + 1) / 2;
        // The strict comparison keeps the lowest position when several buckets share the largest
        // size.
        if (b > e.maiorBalde) {
            e.maiorBalde = b;
            e.posicaoMaiorBalde = static_cast<int32_t>(s);
        }
    }
    // Every record beyond the first in its bucket is a collision: sizes 3, 0, 1 give n = 4, two
    // occupied buckets and 2 collisions.
    e.colisoes = e.n - e.distintas;
    const double aleatorio =
        teoria::agrupamentoAleatorio(static_cast<double>(e.n), static_cast<double>(e.m));
    e.razaoAgrupamento = aleatorio > 0 ? soma / aleatorio : 0;
    return e;
}

// Hashes every record into m buckets, then derives the spread, the size ranges and the warnings
// from those counts alone. The warnings are texts in Portuguese.
EstatisticaChaves estatisticaChaves(const std::vector<Registro>& registros, Metodo metodo,
                                    Campo campo, int32_t m) {
    EstatisticaChaves est;
    est.metodo = metodo;
    est.campo = campo;
    est.baldes.assign(static_cast<std::size_t>(m), 0);
    for (const Registro& r : registros) {
        const int32_t resultado = chave(metodo, campo, r, m);
        // The raw result is tested before posicaoDe reduces it, because after the reduction
        // nothing would show that the method had left [0, m).
        if (resultado < 0 || resultado >= m) {
            est.foraDoIntervalo++;
        }
        est.baldes[static_cast<std::size_t>(posicaoDe(resultado, m))]++;
    }
    est.espalhamento = espalhamento(est.baldes);
    est.tamanhos = distribuicaoTamanhos(est.baldes, faixasDeTamanho);
    const int64_t n = est.espalhamento.n;

    const Espalhamento& e = est.espalhamento;
    // With no records this is 0.0 / 0.0. The tests on e.n and on foraDoIntervalo below keep that
    // value from reaching a warning.
    const double fatia = static_cast<double>(e.maiorBalde) / static_cast<double>(n);
    // Small rosters give no concentration warning, since one bucket easily holds a quarter of a
    // few keys. The least case is 8 records with 2 in one bucket: 2 / 8 = 0.25. The clustering
    // warning is tried only when this one does not apply.
    if (e.n >= 8 && e.maiorBalde > 1 && fatia >= 0.25) {
        std::string aviso = "a posição " + std::to_string(e.posicaoMaiorBalde) + " recebeu " +
                            porcento(fatia) + " das chaves: o método concentra as chaves";
        if (metodo == Metodo::multiplicacao && e.posicaoMaiorBalde == 0) {
            aviso += " (em precisão simples, toda chave de magnitude 13573053 ou mais dá 0)";
        }
        est.avisos.push_back(aviso);
    } else if (e.n >= 8 && e.razaoAgrupamento > 1.5) {
        est.avisos.push_back("agrupamento " + decimal(e.razaoAgrupamento, 2) +
                             " vezes o de um espalhamento aleatório");
    }
    // Warns from half of the records upwards: 4 out of 8 is enough. The second test is for the
    // empty roster, where 0 * 2 >= 0 would hold.
    if (est.foraDoIntervalo * 2 >= e.n && est.foraDoIntervalo > 0) {
        est.avisos.push_back(
            porcento(static_cast<double>(est.foraDoIntervalo) / static_cast<double>(n)) +
            " dos resultados ficam fora de [0, M): o método não os reduz");
    }
    return est;
}

// Keeps a pointer to registros, not a copy, so the vector must outlive this object and must not
// change between calls to avanca. In the table -1 means no record for a slot and no position for a
// record.
ColocacaoEmPartes::ColocacaoEmPartes(const std::vector<Registro>& registros, Metodo metodo,
                                     Campo campo, Sequencia sequencia, int32_t m)
    : registros_(&registros), metodo_(metodo), campo_(campo), sequencia_(sequencia), m_(m) {
    t_.ocupante.assign(static_cast<std::size_t>(m), -1);
    t_.posicao.assign(registros.size(), -1);
    t_.sondagens.assign(registros.size(), 0);
    t_.custoBusca.assign(registros.size(), 0);
    // Only chaining needs the links, the tails and the lengths; open addressing leaves those
    // vectors empty, so code that reads proximo must know the sequence first.
    if (sequencia == Sequencia::encadeamento) {
        t_.proximo.assign(registros.size(), -1);
        ultimo_.assign(static_cast<std::size_t>(m), -1);
        comprimento_.assign(static_cast<std::size_t>(m), 0);
    } else {
        // The 0 in an unused slot is no key: avanca reads this entry only after seeing that the
        // slot has an occupant.
        inteiraNa_.assign(static_cast<std::size_t>(m), 0);
    }
}

// Appends record k to the end of its home list. The stored tail and length spare walking the list,
// so an insert costs the same however long the list is.
void ColocacaoEmPartes::avancaEncadeamento(std::size_t k) {
    const Registro& r = (*registros_)[k];
    const int32_t casa = posicaoDe(chave(metodo_, campo_, r, m_), m_);
    const auto c = static_cast<std::size_t>(casa);
    const int32_t lugar = comprimento_[c] + 1;
    // The first record with a key stays the one a search finds: a later one
    // costs what the first does.
    t_.custoBusca[k] = campo_ == Campo::nome
                           ? lugarDoNome_.emplace(r.nome, lugar).first->second
                           : lugarDaMatricula_.emplace(r.matricula, lugar).first->second;
    // Counts the records already in the list, while custoBusca counts the comparisons that find
    // the record, itself included: the third record with a new key gets 2 here and 3 there.
    t_.sondagens[k] = lugar - 1;
    const auto novo = static_cast<int32_t>(k);
    // An empty list has no tail to link from, so its first record becomes the head, which is kept
    // in ocupante.
    if (ultimo_[c] < 0) {
        t_.ocupante[c] = novo;
    } else {
        t_.proximo[static_cast<std::size_t>(ultimo_[c])] = novo;
    }
    ultimo_[c] = novo;
    comprimento_[c]++;
    t_.posicao[k] = casa;
    t_.colocadas++;
}

// Resumes at proximo_, places records up to but excluding fim, and returns the index of the next
// one to place. A fim at or below proximo_ does nothing, and one past the roster is cut to its
// size, so calls in steps build the same table as one call.
std::size_t ColocacaoEmPartes::avanca(std::size_t fim) {
    const std::vector<Registro>& registros = *registros_;
    fim = std::min(fim, registros.size());
    for (; proximo_ < fim; proximo_++) {
        const std::size_t k = proximo_;
        if (sequencia_ == Sequencia::encadeamento) {
            avancaEncadeamento(k);
            continue;
        }
        // A record refused here keeps the constructor's values: position -1, and 0 for both probes
        // and search cost.
        if (t_.colocadas == m_) { // full: the library's insert fails before any probe
            continue;
        }
        const Registro& r = registros[k];
        const int32_t casa = chave(metodo_, campo_, r, m_);
        const int32_t inteira = chaveInteira(campo_, r);
        int32_t sondagens = 0;
        int32_t vistas = 0;
        int32_t ateIgual = 0; // probes up to the first record with the same key, or 0
        // The walk goes on past an equal key, since repeated keys are stored too, and ends at the
        // first free slot. On the way it notes where a search for this key would have stopped.
        const int32_t slot = caminha(sequencia_, casa, inteira, m_, sondagens, [&](int32_t s) {
            vistas++;
            const auto p = static_cast<std::size_t>(s);
            const int32_t o = t_.ocupante[p];
            // The slot's own copy of the integer key spares a visit to the
            // record, far away in memory, on nearly every probe.
            if (o >= 0 && ateIgual == 0 && inteiraNa_[p] == inteira &&
                mesmaChave(campo_, registros[static_cast<std::size_t>(o)], r)) {
                ateIgual = vistas;
            }
            return o < 0;
        });
        t_.sondagens[k] = sondagens;
        // If an equal key was met at probe 2 and the free slot at probe 5, the insert took 5
        // probes but a search for the key takes 2.
        t_.custoBusca[k] = ateIgual > 0 ? ateIgual : sondagens;
        // The sequence may miss the free slots even when some exist. The record then stays without
        // a position, with m probes counted.
        if (slot >= 0) {
            t_.ocupante[static_cast<std::size_t>(slot)] = static_cast<int32_t>(k);
            inteiraNa_[static_cast<std::size_t>(slot)] = inteira;
            t_.posicao[k] = slot;
            t_.colocadas++;
        }
    }
    return proximo_;
}

// The returned table holds indices into registros, so it has a meaning only beside that same
// vector in the same order.
Colocacao coloca(const std::vector<Registro>& registros, Metodo metodo, Campo campo,
                 Sequencia sequencia, int32_t m) {
    ColocacaoEmPartes partes(registros, metodo, campo, sequencia, m);
    partes.avanca(registros.size());
    return std::move(partes.tabela());
}

// Follows the links from the head, giving the records in insertion order. Valid only for a
// chaining table, since proximo is empty in the others; pos must lie in [0, m).
std::vector<int32_t> listaDa(const Colocacao& tabela, int32_t pos) {
    std::vector<int32_t> lista;
    for (int32_t k = tabela.ocupante[static_cast<std::size_t>(pos)]; k >= 0;
         k = tabela.proximo[static_cast<std::size_t>(k)]) {
        lista.push_back(k);
    }
    return lista;
}

// Searches as if only the records before limite had been inserted, and puts the number of keys
// compared in comparacoes, the matching one included.
int32_t primeiroDaChave(const std::vector<Registro>& registros, const Colocacao& tabela,
                        const Registro& alvo, Metodo metodo, Campo campo, int32_t m,
                        int32_t& comparacoes, int32_t limite) {
    comparacoes = 0;
    const int32_t casa = posicaoDe(chave(metodo, campo, alvo, m), m);
    // Records are appended in index order, so the first index at or past limite ends the search:
    // nothing after it can be below. With limite 5 and the list 1, 4, 7, records 1 and 4 are
    // compared and 7 is not.
    for (int32_t k = tabela.ocupante[static_cast<std::size_t>(casa)]; k >= 0 && k < limite;
         k = tabela.proximo[static_cast<std::size_t>(k)]) {
        comparacoes++;
        if (mesmaChave(campo, registros[static_cast<std::size_t>(k)], alvo)) {
            return k;
        }
    }
    return -1;
}

// One finished table answers for every earlier stage of its filling: limite hides the records
// inserted later. With chaining, sondagens holds the keys compared and lapides is not consulted.
ResultadoBusca busca(const std::vector<Registro>& registros, const Colocacao& tabela,
                     const Registro& alvo, Metodo metodo, Campo campo, Sequencia sequencia,
                     int32_t m, int32_t limite, const Lapides* lapides) {
    ResultadoBusca r;
    if (sequencia == Sequencia::encadeamento) {
        r.encontrado =
            primeiroDaChave(registros, tabela, alvo, metodo, campo, m, r.sondagens, limite) >= 0;
        return r;
    }
    // A slot filled by record limite or a later one was still free at that stage, so it must count
    // as free here too.
    const auto presente = [&](int32_t s) {
        const int32_t o = tabela.ocupante[static_cast<std::size_t>(s)];
        return o >= 0 && o < limite;
    };
    const auto lapide = [&](int32_t s) { return lapides != nullptr && lapides->count(s) != 0; };
    const int32_t casa = chave(metodo, campo, alvo, m);
    const int32_t slot =
        caminha(sequencia, casa, chaveInteira(campo, alvo), m, r.sondagens, [&](int32_t s) {
            // A slot without a record ends the search, unless it is marked as a tombstone: a
            // record placed beyond it may still be there.
            if (!presente(s)) {
                return !lapide(s);
            }
            return mesmaChave(
                campo,
                registros[static_cast<std::size_t>(tabela.ocupante[static_cast<std::size_t>(s)])],
                alvo);
        });
    // The walk stops both at a matching record and at a free slot; only the first is a find.
    r.encontrado = slot >= 0 && presente(slot);
    r.esgotou = slot < 0;
    return r;
}

// Draws quantas records whose keys are not in registros and differ from one another, for measuring
// unsuccessful searches. Only the key of the chosen field is sure to be absent.
std::vector<Registro> amostraAusente(const std::vector<Registro>& registros, Campo campo,
                                     std::size_t quantas) {
    std::vector<Registro> amostra;
    if (campo == Campo::matricula) {
        std::unordered_set<int32_t> presentes;
        for (const Registro& r : registros) {
            presentes.insert(r.matricula);
        }
        // The generator of --gerar, so that the sample is the same with any
        // standard library.
        Gerador gerador(sementeAusentes);
        while (amostra.size() < quantas) {
            Registro r;
            r.matricula = static_cast<int32_t>(gerador.abaixo(100000000));
            // Inserting the drawn number in the same set rejects both the roster's numbers and
            // those already in the sample.
            if (presentes.insert(r.matricula).second) {
                r.nome = "ausente";
                amostra.push_back(r);
            }
        }
    } else {
        std::unordered_set<std::string> presentes;
        for (const Registro& r : registros) {
            presentes.insert(r.nome);
        }
        // k grows even when a name is taken: if the roster holds "ausente 0", the sample starts at
        // "ausente 1".
        for (std::size_t k = 0; amostra.size() < quantas; k++) {
            Registro r;
            r.nome = "ausente " + std::to_string(k);
            if (presentes.insert(r.nome).second) {
                amostra.push_back(r);
            }
        }
    }
    return amostra;
}

// Measures the runs of neighbouring occupied slots, with the table taken as a ring: a run at the
// end that continues at slot 0 is one run.
Agrupamentos agrupamentos(const std::vector<int32_t>& ocupante) {
    Agrupamentos a;
    const std::size_t m = ocupante.size();
    const auto livre = std::find(ocupante.begin(), ocupante.end(), -1);
    if (livre == ocupante.end()) { // full: one run around the whole table
        // An empty vector also arrives here, since the search finds nothing in it, and must give
        // no run.
        a.quantidade = m > 0 ? 1 : 0;
        a.tamanhoMedio = static_cast<double>(m);
        a.maior = static_cast<int64_t>(m);
        return a;
    }
    // Start just after a free slot, so that no run is cut at the array's end.
    const auto inicio = static_cast<std::size_t>(livre - ocupante.begin());
    int64_t corrente = 0;
    int64_t total = 0;
    // The last step, k = m, returns to the free slot where the walk began and so closes the final
    // run. For {5, -1, 3, 7} the start is slot 1, the visits are 2, 3, 0, 1, and the result is one
    // run of 3.
    for (std::size_t k = 1; k <= m; k++) {
        if (ocupante[(inicio + k) % m] >= 0) {
            corrente++;
            continue;
        }
        if (corrente > 0) {
            a.quantidade++;
            total += corrente;
            a.maior = std::max(a.maior, corrente);
        }
        corrente = 0;
    }
    a.tamanhoMedio =
        a.quantidade > 0 ? static_cast<double>(total) / static_cast<double>(a.quantidade) : 0;
    return a;
}

// Builds the full table once and reads everything else from it: costs of found keys, costs of
// absent keys on a sample, the reach of the probe sequence and the curve by load.
EstatisticaSondagem estatisticaSondagem(const std::vector<Registro>& registros, Metodo metodo,
                                        Campo campo, Sequencia sequencia, int32_t m,
                                        int pontosDaCurva) {
    EstatisticaSondagem est;
    est.sequencia = sequencia;
    est.m = m;
    est.n = static_cast<int64_t>(registros.size());
    const Colocacao t = coloca(registros, metodo, campo, sequencia, m);

    const std::vector<int32_t>& custo = t.custoBusca;

    int64_t somaSucesso = 0;
    for (std::size_t k = 0; k < registros.size(); k++) {
        if (t.posicao[k] < 0) {
            est.semPosicao++;
            continue;
        }
        est.colocadas++;
        somaSucesso += custo[k];
        est.maximoSucesso = std::max(est.maximoSucesso, custo[k]);
    }
    // The load counts the records that got a place, not the roster's size, so it does not pass 1
    // with open addressing.
    est.carga = static_cast<double>(est.colocadas) / m;
    est.mediaSucesso = est.colocadas > 0
                           ? static_cast<double>(somaSucesso) / static_cast<double>(est.colocadas)
                           : 0;

    // Unsuccessful searches among the first limite records. In a full table
    // every probe meets another key, so the search makes all m probes.
    // With chaining an absent key matches no record, so its search compares
    // the whole list of its home slot: comprimentos holds the lists' lengths
    // among the records counted so far.
    const std::vector<Registro> ausentes = amostraAusente(registros, campo, tamanhoAmostraAusente);
    const bool encadeamento = sequencia == Sequencia::encadeamento;
    std::vector<int64_t> comprimentos;
    std::vector<std::size_t> casasAusentes;
    if (encadeamento) {
        comprimentos.assign(static_cast<std::size_t>(m), 0);
        // Every position is a valid index here, because chaining refuses no record.
        for (const int32_t p : t.posicao) {
            comprimentos[static_cast<std::size_t>(p)]++;
        }
        const Espalhamento e = espalhamento(comprimentos);
        est.maiorLista = e.maiorBalde;
        est.posicaoMaiorLista = e.posicaoMaiorBalde;
        est.listas = distribuicaoPoisson(comprimentos, faixasDeTamanho);
        // The homes of the absent keys do not change as the table fills, so they are hashed once
        // and reused at each point of the curve.
        for (const Registro& a : ausentes) {
            casasAusentes.push_back(
                static_cast<std::size_t>(posicaoDe(chave(metodo, campo, a, m), m)));
        }
    }
    // With chaining this reads comprimentos and ignores limite, so the caller must have brought
    // the lengths to the same stage before the call.
    const auto fracassos = [&](std::size_t limite, bool cheia, int64_t& soma, int64_t& noLimite) {
        soma = 0;
        noLimite = 0;
        if (encadeamento) {
            for (const std::size_t c : casasAusentes) {
                soma += comprimentos[c];
            }
            return;
        }
        for (const Registro& a : ausentes) {
            // The result for a full table is known beforehand, so m probes are added without
            // walking. Otherwise each absent key would cost a whole round of the table.
            if (cheia) {
                soma += m;
                noLimite++;
                continue;
            }
            const ResultadoBusca b =
                busca(registros, t, a, metodo, campo, sequencia, m, static_cast<int32_t>(limite));
            soma += b.sondagens;
            noLimite += b.esgotou ? 1 : 0;
        }
    };
    int64_t somaFracasso = 0;
    fracassos(registros.size(), est.colocadas == m, somaFracasso, est.fracassoNoLimite);
    est.amostraFracasso = ausentes.size();
    const auto amostra = static_cast<int64_t>(ausentes.size());
    est.mediaFracasso = static_cast<double>(somaFracasso) / static_cast<double>(amostra);
    // Leaves out the searches that ran through all m probes. With m = 100, ten searches, two of
    // them at the limit and 440 probes in all, it is (440 - 200) / 8 = 30, against a plain mean of
    // 44.
    est.mediaFracassoSemLimite =
        amostra > est.fracassoNoLimite
            ? static_cast<double>(somaFracasso - est.fracassoNoLimite * m) /
                  static_cast<double>(amostra - est.fracassoNoLimite)
            : 0;

    // Steps of double hashing, as duploHashing gives them (attempt 1 from
    // slot 0); a step sharing a factor g with m reaches m / g slots.
    const auto fatorComum = [&](const Registro& r) -> int64_t {
        // The probe at attempt 1 from slot 0 is the step itself. With m = 12 and a step of 8 the
        // common factor is 4, and the key reaches 12 / 4 = 3 slots.
        const int64_t passo = sonda(sequencia, 0, chaveInteira(campo, r), 1, m);
        return m > 1 ? mdc(m, passo) : 1;
    };
    if (sequencia == Sequencia::linear) {
        est.grupos = agrupamentos(t.ocupante);
        est.alcance = m;
    } else if (encadeamento) {
        est.alcance = 1; // the home slot's list
    } else if (sequencia == Sequencia::quadratica) {
        // Counts the distinct slots met in m attempts from slot 0; a slot met again adds nothing.
        std::vector<bool> visto(static_cast<std::size_t>(m), false);
        for (int32_t i = 0; i < m; i++) {
            const int32_t s = sonda(sequencia, 0, 0, i, m);
            est.alcance += visto[static_cast<std::size_t>(s)] ? 0 : 1;
            visto[static_cast<std::size_t>(s)] = true;
        }
    } else {
        // Starts from the whole table and keeps the smallest reach among the roster's keys. Absent
        // keys are counted apart and do not lower it.
        est.alcance = m;
        for (const Registro& r : registros) {
            const int64_t g = fatorComum(r);
            if (g > 1) {
                est.chavesComAlcanceParcial++;
                est.alcance = std::min<int64_t>(est.alcance, m / g);
            }
        }
        for (const Registro& a : ausentes) {
            est.ausentesComAlcanceParcial += fatorComum(a) > 1 ? 1 : 0;
        }
    }

    // The curve. Inserts go in order and nothing is removed, so the table
    // after k inserts is this one less the records from k on.
    int64_t colocadas = 0;
    int64_t soma = 0;
    std::size_t feitos = 0;
    // The lengths were those of the full table; the curve counts them again from empty lists. With
    // open addressing the vector is empty and this does nothing.
    std::fill(comprimentos.begin(), comprimentos.end(), 0);
    for (int p = 1; p <= pontosDaCurva; p++) {
        // Multiplying before dividing makes the last point exactly the whole roster: 10 records in
        // 4 points give 2, 5, 7 and 10.
        const std::size_t k = registros.size() * static_cast<std::size_t>(p) /
                              static_cast<std::size_t>(pontosDaCurva);
        // feitos carries over from point to point, so each record is added once for the entire
        // curve. Its cost is fixed at insertion, because later inserts do not move it.
        for (; feitos < k; feitos++) {
            if (t.posicao[feitos] >= 0) {
                colocadas++;
                soma += custo[feitos];
                if (encadeamento) {
                    comprimentos[static_cast<std::size_t>(t.posicao[feitos])]++;
                }
            }
        }
        PontoCarga ponto;
        ponto.inseridas = static_cast<int64_t>(k);
        ponto.carga = static_cast<double>(colocadas) / m;
        ponto.sucesso =
            colocadas > 0 ? static_cast<double>(soma) / static_cast<double>(colocadas) : 0;
        int64_t somaF = 0;
        fracassos(k, colocadas == m, somaF, ponto.fracassoNoLimite);
        ponto.fracasso = static_cast<double>(somaF) / static_cast<double>(amostra);
        est.curva.push_back(ponto);
    }
    return est;
}

// A slot holds a record's index in registros or one of two negative marks, vazio and lapide. The
// vector is kept by pointer and must outlive the table. comoBiblioteca takes effect only with
// linear probing, as limpa and reconstroi work on neighbouring slots.
TabelaComLapides::TabelaComLapides(const std::vector<Registro>& registros, Metodo metodo,
                                   Campo campo, Sequencia sequencia, int32_t m, bool comoBiblioteca)
    : todos_(&registros), metodo_(metodo), campo_(campo), sequencia_(sequencia), m_(m),
      ocupante_(static_cast<std::size_t>(m), vazio),
      comoBiblioteca_(comoBiblioteca && sequencia == Sequencia::linear) {}

int32_t TabelaComLapides::casaDe(int32_t k) const {
    return chave(metodo_, campo_, (*todos_)[static_cast<std::size_t>(k)], m_);
}

// Runs right after remove has marked slot s, with both counts already updated. It drops tombstones
// that no search needs, or decides whether enough have gathered to rebuild.
void TabelaComLapides::limpa(int32_t s) {
    const auto n = static_cast<std::size_t>(m_);
    const auto i = static_cast<std::size_t>(s);
    // A linear search that passes s would stop at the empty slot after it, so s can be empty too,
    // and then so can the tombstones just before it. The walk back ends at s at the latest. cota_
    // is not lowered for s itself, which was not yet counted in it.
    if (ocupante_[(i + 1) % n] == vazio) {
        ocupante_[i] = vazio;
        lapides_--;
        for (std::size_t j = (i + n - 1) % n; ocupante_[j] == lapide; j = (j + n - 1) % n) {
            ocupante_[j] = vazio;
            lapides_--;
            cota_--;
        }
        return;
    }
    // cota_ is an upper bound on the tombstones: insere lowers lapides_ when it reuses one but
    // leaves cota_ as it is.
    cota_++;
    // With m = 100 and 60 records, 40 slots hold none. The check comes when cota_ reaches 21;
    // cota_ then takes the true count, and the table is rebuilt only from 16 tombstones up (8 * 16
    // = 128 > 120).
    if (2 * cota_ > m_ - registros_) {
        cota_ = lapides_;
        if (8 * lapides_ > 3 * (m_ - registros_)) {
            reconstroi();
        }
    }
}

// Removes all tombstones within the same vector, moving records back towards their homes. It needs
// an empty slot to start from, and makes one when there is none.
void TabelaComLapides::reconstroi() {
    const auto n = static_cast<std::size_t>(m_);
    if (n == 0) { // no table has no slot, but the walks below divide by n
        return;
    }
    std::size_t inicio = 0;
    while (inicio < n && ocupante_[inicio] != vazio) {
        inicio++;
    }
    if (inicio == n) {
        // No empty slot: every record whose home lies cyclically outside
        // (hole, its slot] moves back into the hole, until a round moves none.
        std::size_t buraco = 0;
        // Relies on at least one tombstone being present; limpa calls only when its count is above
        // 0.
        while (ocupante_[buraco] != lapide) {
            buraco++;
        }
        for (std::size_t j = (buraco + 1) % n; j != buraco; j = (j + 1) % n) {
            if (ocupante_[j] < 0) {
                continue;
            }
            const auto k = static_cast<std::size_t>(casaDe(ocupante_[j]));
            // True when the home k lies after the hole and up to slot j, going round the end. With
            // 8 slots, the hole at 6 and a record in slot 1, home 7 lets it stay, while home 5
            // moves it, since its search would stop at the hole.
            const bool depois = buraco <= j ? (buraco < k && k <= j) : (buraco < k || k <= j);
            if (!depois) {
                ocupante_[buraco] = ocupante_[j];
                buraco = j;
            }
        }
        // After a move this slot still holds the old copy of the moved record's index; clearing it
        // keeps the record from being stored twice.
        ocupante_[buraco] = vazio;
        inicio = buraco;
    }
    // Starting after an empty slot, no record's path from its home crosses the start, so the slots
    // on that path have been handled before the record itself.
    for (std::size_t d = 1; d < n; d++) {
        int32_t& o = ocupante_[(inicio + d) % n];
        const int32_t k = o;
        // Emptying the slot before looking for a new one lets the record return to it, and so ends
        // the search below there at the latest.
        o = vazio;
        if (k < 0) {
            continue;
        }
        auto j = static_cast<std::size_t>(casaDe(k));
        while (ocupante_[j] != vazio) {
            j = (j + 1) % n;
        }
        ocupante_[j] = k;
    }
    lapides_ = 0;
    cota_ = 0;
    reconstrucoes_++;
}

// Unlike the free function of the same name, this one hands para the slot's content, not its
// number, so conditions can test for vazio and lapide directly.
template <typename Condicao>
int32_t TabelaComLapides::caminha(const Registro& alvo, int32_t& sondagens, Condicao para) const {
    const int32_t casa = chave(metodo_, campo_, alvo, m_);
    const int32_t inteira = chaveInteira(campo_, alvo);
    for (int32_t i = 0; i < m_; i++) {
        const int32_t slot = sonda(sequencia_, casa, inteira, i, m_);
        if (para(ocupante_[static_cast<std::size_t>(slot)])) {
            sondagens = i + 1;
            return slot;
        }
    }
    sondagens = m_;
    return -1;
}

// Finds the slot of the first record with alvo's key, passing over tombstones, or returns -1.
int32_t TabelaComLapides::achado(const Registro& alvo, int32_t& sondagens) const {
    const int32_t slot = caminha(alvo, sondagens, [&](int32_t o) {
        return o == vazio ||
               (o >= 0 && mesmaChave(campo_, (*todos_)[static_cast<std::size_t>(o)], alvo));
    });
    // The return value -1 does not tell an empty slot from a walk that ran out. This member keeps
    // the difference for busca, which must read it before another search overwrites it.
    paraEmVazio_ = slot >= 0 && ocupante_[static_cast<std::size_t>(slot)] == vazio;
    return slot >= 0 && !paraEmVazio_ ? slot : -1;
}

// Places record k of the vector in the first slot without a record, tombstone or empty. Equal keys
// are not looked for, so repeated ones are stored too.
bool TabelaComLapides::insere(std::size_t k) {
    if (registros_ == m_) { // as in the library: refused before any probe
        return false;
    }
    int32_t sondagens = 0;
    const int32_t slot = caminha((*todos_)[k], sondagens, [](int32_t o) { return o < 0; });
    if (slot < 0) {
        return false;
    }
    int32_t& o = ocupante_[static_cast<std::size_t>(slot)];
    // Must come before the slot is overwritten, since it reads the old mark to know whether a
    // tombstone was reused.
    lapides_ -= o == lapide ? 1 : 0;
    o = static_cast<int32_t>(k);
    registros_++;
    return true;
}

// Returns the index of the record taken out, or -1. With repeated keys it may be a different
// record from alvo, so callers that track records must use the returned index.
int32_t TabelaComLapides::remove(const Registro& alvo) {
    if (registros_ == 0) {
        return -1;
    }
    int32_t sondagens = 0;
    const int32_t slot = achado(alvo, sondagens);
    if (slot < 0) {
        return -1;
    }
    int32_t& o = ocupante_[static_cast<std::size_t>(slot)];
    const int32_t removido = o;
    // A tombstone and not vazio: an empty slot would end the searches for records whose probes
    // passed here.
    o = lapide;
    registros_--;
    lapides_++;
    // limpa may rebuild and move other records into this slot, so the removed index was copied
    // beforehand.
    if (comoBiblioteca_) {
        limpa(slot);
    }
    return removido;
}

ResultadoBusca TabelaComLapides::busca(const Registro& alvo) const {
    ResultadoBusca r;
    if (registros_ == 0) { // as in the library: an empty table is not walked
        return r;
    }
    const int32_t slot = achado(alvo, r.sondagens);
    r.encontrado = slot >= 0;
    // A search can make exactly m probes and still end properly at an empty slot, so the count
    // alone does not show that the walk ran out.
    r.esgotou = !r.encontrado && r.sondagens == m_ && !paraEmVazio_;
    return r;
}

// Works as amostraAusente does, with its own seed and names: the new keys differ from the roster's
// and from one another.
std::vector<Registro> registrosNovos(const std::vector<Registro>& registros, Campo campo,
                                     std::size_t quantos) {
    std::vector<Registro> novos;
    if (campo == Campo::matricula) {
        std::unordered_set<int32_t> usadas;
        for (const Registro& r : registros) {
            usadas.insert(r.matricula);
        }
        Gerador gerador(sementeNovos);
        while (novos.size() < quantos) {
            Registro r;
            r.matricula = static_cast<int32_t>(gerador.abaixo(100000000));
            if (usadas.insert(r.matricula).second) {
                r.nome = "novo";
                novos.push_back(r);
            }
        }
    } else {
        std::unordered_set<std::string> usados;
        for (const Registro& r : registros) {
            usados.insert(r.nome);
        }
        for (std::size_t k = 0; novos.size() < quantos; k++) {
            Registro r;
            r.nome = "novo " + std::to_string(k);
            if (usados.insert(r.nome).second) {
                novos.push_back(r);
            }
        }
    }
    return novos;
}

// Appends one new record for each swap after the roster, so swap i inserts index n + i.
InicioRemocoes iniciaRemocoes(const std::vector<Registro>& registros, Campo campo,
                              Sequencia sequencia, int32_t m, int64_t trocas) {
    InicioRemocoes inicio;
    inicio.est.sequencia = sequencia;
    inicio.est.m = m;
    inicio.est.n = static_cast<int64_t>(registros.size());
    inicio.est.trocas = trocas;
    inicio.todos = registros;
    const std::vector<Registro> novos =
        registrosNovos(registros, campo, static_cast<std::size_t>(trocas));
    inicio.todos.insert(inicio.todos.end(), novos.begin(), novos.end());
    // Drawn against the roster and the new records together, so these keys stay absent however
    // many swaps are made.
    inicio.ausentes = amostraAusente(inicio.todos, campo, tamanhoAmostraAusente);
    inicio.est.amostraFracasso = inicio.ausentes.size();
    return inicio;
}

EstatisticaRemocoes estatisticaRemocoes(const std::vector<Registro>& registros, Metodo metodo,
                                        Campo campo, Sequencia sequencia, int32_t m, int64_t trocas,
                                        int pontos) {
    InicioRemocoes inicio = iniciaRemocoes(registros, campo, sequencia, m, trocas);
    EstatisticaRemocoes& est = inicio.est;
    const std::vector<Registro>& todos = inicio.todos;
    const std::vector<Registro>& ausentes = inicio.ausentes;

    est.comBiblioteca = sequencia == Sequencia::linear;
    // The textbook's table and the library's, each with its records present,
    // oldest first.
    struct Lado {
        TabelaComLapides tabela;
        std::deque<int32_t> presentes;
    };
    Lado livro{TabelaComLapides(todos, metodo, campo, sequencia, m), {}};
    Lado biblioteca{TabelaComLapides(todos, metodo, campo, sequencia, m, true), {}};
    std::vector<Lado*> lados{&livro};
    if (est.comBiblioteca) {
        lados.push_back(&biblioteca);
    }
    for (Lado* l : lados) {
        // A record that finds no place is left out of the queue, so it is neither searched for nor
        // removed later.
        for (std::size_t k = 0; k < registros.size(); k++) {
            if (l->tabela.insere(k)) {
                l->presentes.push_back(static_cast<int32_t>(k));
            }
        }
    }
    const std::deque<int32_t>& presentes = livro.presentes;
    const auto medias = [&](const TabelaComLapides& t, const std::deque<int32_t>& ks,
                            double& sucesso, double& fracasso) {
        int64_t soma = 0;
        for (const int32_t k : ks) {
            soma += t.busca(todos[static_cast<std::size_t>(k)]).sondagens;
        }
        sucesso = ks.empty() ? 0 : static_cast<double>(soma) / static_cast<double>(ks.size());
        soma = 0;
        for (const Registro& a : ausentes) {
            soma += t.busca(a).sondagens;
        }
        fracasso = static_cast<double>(soma) / static_cast<double>(ausentes.size());
    };
    const int p = std::max(pontos, 1);
    int64_t feitas = 0;
    for (int ponto = 0; ponto <= p; ponto++) {
        // Point 0 measures the table before any swap, and the last point comes after all of them:
        // 10 swaps in 4 steps give 0, 2, 5, 7 and 10.
        const int64_t ate = trocas * ponto / p;
        for (; feitas < ate; feitas++) {
            for (Lado* l : lados) {
                std::deque<int32_t>& ps = l->presentes;
                if (!ps.empty()) {
                    const int32_t removido =
                        l->tabela.remove(todos[static_cast<std::size_t>(ps.front())]);
                    // With repeated keys the search may find another record
                    // with the oldest one's key: that one leaves the list.
                    const auto saiu = std::find(ps.begin(), ps.end(), removido);
                    ps.erase(saiu != ps.end() ? saiu : ps.begin());
                }
                // Both tables receive the same new record at the same swap, so their figures can
                // be compared.
                const auto novo = static_cast<std::size_t>(est.n + feitas);
                if (l->tabela.insere(novo)) {
                    ps.push_back(static_cast<int32_t>(novo));
                }
            }
        }
        PontoRemocoes pr;
        pr.trocas = ate;
        pr.presentes = static_cast<int64_t>(presentes.size());
        pr.lapides = livro.tabela.lapides();
        medias(livro.tabela, presentes, pr.sucesso, pr.fracasso);
        // Holds the same records in the same order of age but no tombstones, so the difference
        // from the worn table is the cost that the removals left behind.
        TabelaComLapides nova(todos, metodo, campo, sequencia, m);
        for (const int32_t k : presentes) {
            nova.insere(static_cast<std::size_t>(k));
        }
        medias(nova, presentes, pr.sucessoReconstruida, pr.fracassoReconstruida);
        if (est.comBiblioteca) {
            pr.lapidesBiblioteca = biblioteca.tabela.lapides();
            pr.reconstrucoesBiblioteca = biblioteca.tabela.reconstrucoes();
            medias(biblioteca.tabela, biblioteca.presentes, pr.sucessoBiblioteca,
                   pr.fracassoBiblioteca);
        }
        est.curva.push_back(pr);
    }
    return std::move(inicio.est);
}

} // namespace analise
