/* SPDX-License-Identifier: MIT */
// Measurements: how a key method spreads keys over the slots, and what each
// probe sequence costs when the keys are inserted in order by open
// addressing.
#ifndef ANALISE_ESTATISTICA_H
#define ANALISE_ESTATISTICA_H

#include "entrada.h"
#include "metodos.h"

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace analise {

// How evenly a key method lands keys on their home slots, each slot a
// bucket: the figures chaves reports beside a random function's.
struct Espalhamento {
    int64_t n = 0;
    int32_t m = 0;
    int64_t distintas = 0; // buckets that received a key
    int64_t colisoes = 0;  // keys that found their bucket taken: n - distintas
    int64_t maiorBalde = 0;
    int32_t posicaoMaiorBalde = 0;
    double razaoAgrupamento = 0; // sum b(b+1)/2 over the random spread's value
};

// Figures of a bucket count vector (keys per slot).
Espalhamento espalhamento(const std::vector<int64_t>& baldes);

// Slots whose bucket holds de to ate keys: how many there are, and how many a
// random function gives on average (the binomial).
struct FaixaTamanho {
    int64_t de = 0, ate = 0;
    int64_t medido = 0;
    double esperado = 0;
};

// Bucket sizes that a random function gives to fewer slots than this on
// average, and that no slot has, are not listed: at the ends of the sizes
// by distribuicaoTamanhos, and between them by the text output, which marks
// the gap (the CSV, the JSON and the picture keep every size in between).
constexpr double menorEsperadoListado = 0.05;

// How many slots received 0, 1, 2, ... keys, against a random function, from
// the smallest size to the largest that either has (sizes a random function
// gives to fewer than menorEsperadoListado slots on average are left out at
// both ends). A
// size a row, or, when there would be more than maxFaixas rows, ranges of
// equal width, the narrowest of 1, 2 or 5 times a power of ten that fits,
// each starting at a multiple of that width (the first may begin below the
// smallest size listed, and the last end above the largest).
std::vector<FaixaTamanho> distribuicaoTamanhos(const std::vector<int64_t>& baldes, int maxFaixas);
// The same against the Poisson approximation, teoria::listasComJ, the
// textbook's figure for chaining's list lengths.
std::vector<FaixaTamanho> distribuicaoPoisson(const std::vector<int64_t>& baldes, int maxFaixas);

// The rows of bucket sizes chaves shows: 24 bars of about 12 pixels fill
// the picture's 300-pixel plot, and 24 lines stay on one screen of text.
constexpr int faixasDeTamanho = 24;

struct EstatisticaChaves {
    Metodo metodo{};
    Campo campo{};
    Espalhamento espalhamento;          // its m is the slot count
    int64_t foraDoIntervalo = 0;        // results outside [0, m)
    std::vector<int64_t> baldes;        // keys per slot
    std::vector<FaixaTamanho> tamanhos; // distribuicaoTamanhos of baldes
    std::vector<std::string> avisos;
};

// Home slots only: each record's key method result, counted in its slot
// (posicaoDe for results outside [0, m)).
EstatisticaChaves estatisticaChaves(const std::vector<Registro>& registros, Metodo metodo,
                                    Campo campo, int32_t m);

// The table after inserting the records in order by open addressing. As in
// the library, an insert into a full table fails at once, with no probe.
//
// With separate chaining every record is placed, at the end of its home
// slot's list, duplicates and loads above 1 included: ocupante holds the
// first record of each list, proximo links each record to the next of its
// list, posicao is the home slot, sondagens the records the insert passed to
// reach the end of the list, and custoBusca the keys a search compares, up
// to the first record with its key.
struct Colocacao {
    std::vector<int32_t> ocupante;  // per slot: index of the record, or -1
    std::vector<int32_t> posicao;   // per record: its slot, or -1 when none was free
    std::vector<int32_t> sondagens; // per record: probes its insert made
    // Per record that got a slot: probes a search for its key makes, the
    // insert's own unless the walk met an earlier record with the same key,
    // where the search stops.
    std::vector<int32_t> custoBusca;
    int64_t colocadas = 0;        // records that got a slot
    std::vector<int32_t> proximo; // chaining only: per record, the next of its list, or -1
};

// The records of the list of slot pos, first to last, in a table placed
// with chaining (its proximo filled).
std::vector<int32_t> listaDa(const Colocacao& tabela, int32_t pos);

Colocacao coloca(const std::vector<Registro>& registros, Metodo metodo, Campo campo,
                 Sequencia sequencia, int32_t m);

// The placement of coloca made in parts, so that a long one can say how far
// it got: each avanca inserts the next records, in order; once every record
// is in, tabela() is what coloca gives. The records must outlive the object
// and stay unchanged while it works.
class ColocacaoEmPartes {
  public:
    ColocacaoEmPartes(const std::vector<Registro>& registros, Metodo metodo, Campo campo,
                      Sequencia sequencia, int32_t m);
    // Inserts the records from the next one up to index fim (exclusive,
    // at most their number); returns how many are in so far.
    std::size_t avanca(std::size_t fim);
    std::size_t feitos() const { return proximo_; }
    bool terminou() const { return proximo_ == registros_->size(); }
    Colocacao& tabela() { return t_; }

  private:
    const std::vector<Registro>* registros_;
    Metodo metodo_;
    Campo campo_;
    Sequencia sequencia_;
    int32_t m_;
    std::size_t proximo_ = 0;
    Colocacao t_;
    std::vector<int32_t> inteiraNa_; // per slot: chaveInteira of its record
    // Chaining: per slot, the last record of its list and the list's length;
    // per key, the place in its list (from 1) of its first record.
    std::vector<int32_t> ultimo_;
    std::vector<int32_t> comprimento_;
    std::unordered_map<int32_t, int32_t> lugarDaMatricula_;
    std::unordered_map<std::string, int32_t> lugarDoNome_;

    void avancaEncadeamento(std::size_t k);
};

// The tombstones of a table with removals: per slot, the record removed
// from it. Such a slot holds no record (Colocacao::ocupante is -1 there), a
// search passes it, and an insert may store into it.
using Lapides = std::map<int32_t, Registro>;

// Probes a search for the key of alvo makes in the table: up to the first
// record with that key (encontrado) or the first empty slot, at most m,
// passing the tombstones of lapides when given. Records from index limite
// on count as not yet inserted. With chaining, the keys compared along the
// home slot's list, up to the first record with alvo's key or the list's
// end (its records from index limite on are taken as inserted after the
// others, as coloca inserts them).
struct ResultadoBusca {
    int32_t sondagens = 0;
    bool encontrado = false;
    bool esgotou = false; // all m probes made, meeting neither the key nor a free slot
};
ResultadoBusca busca(const std::vector<Registro>& registros, const Colocacao& tabela,
                     const Registro& alvo, Metodo metodo, Campo campo, Sequencia sequencia,
                     int32_t m, int32_t limite = INT32_MAX, const Lapides* lapides = nullptr);

// Chaining's search: the first record with alvo's key along its home slot's
// list, among those below index limite, or -1; comparacoes gets the keys
// compared, the whole list's when none has the key.
int32_t primeiroDaChave(const std::vector<Registro>& registros, const Colocacao& tabela,
                        const Registro& alvo, Metodo metodo, Campo campo, int32_t m,
                        int32_t& comparacoes, int32_t limite = INT32_MAX);

// Keys that are not among the records, for unsuccessful searches: distinct
// enrollment numbers drawn as Gerador(sementeAusentes).abaixo(10^8), the
// generator of --gerar, skipping those of a record or drawn before; or the names
// "ausente 0", "ausente 1", ..., skipping those of a record.
constexpr uint64_t sementeAusentes = 12345;

std::vector<Registro> amostraAusente(const std::vector<Registro>& registros, Campo campo,
                                     std::size_t quantas);

// Runs of consecutive occupied slots, the last one joining the first.
struct Agrupamentos {
    int64_t quantidade = 0;
    double tamanhoMedio = 0;
    int64_t maior = 0;
};
Agrupamentos agrupamentos(const std::vector<int32_t>& ocupante);

// A point of the curve as the table fills: keys inserted so far, load, mean
// probes of successful and of unsuccessful searches (over the whole sample
// of absent keys), and how many of those searches made all m probes.
struct PontoCarga {
    int64_t inseridas = 0;
    double carga = 0;
    double sucesso = 0;
    double fracasso = 0;
    int64_t fracassoNoLimite = 0;
};

struct EstatisticaSondagem {
    Sequencia sequencia{};
    int32_t m = 0;
    int64_t n = 0;
    int64_t colocadas = 0;
    int64_t semPosicao = 0;
    double carga = 0;
    double mediaSucesso = 0;
    int32_t maximoSucesso = 0;
    double mediaFracasso = 0;
    std::size_t amostraFracasso = 0;
    // Outliers: absent keys whose search made all m probes, and the mean of
    // the others; for double hashing, absent keys whose step shares a factor
    // with m, so that they can visit only part of the table.
    int64_t fracassoNoLimite = 0;
    double mediaFracassoSemLimite = 0;
    int64_t ausentesComAlcanceParcial = 0;
    std::optional<Agrupamentos> grupos; // linear probing only
    // Slots a sequence can reach: quadratic probing from slot 0; for double
    // hashing the fewest any key reaches, and how many keys reach fewer than m.
    int64_t alcance = 0;
    int64_t chavesComAlcanceParcial = 0;
    // Chaining: the longest list and its slot, and how many slots hold lists
    // of each length, against Poisson(carga) (distribuicaoTamanhos' rows).
    int64_t maiorLista = 0;
    int32_t posicaoMaiorLista = 0;
    std::vector<FaixaTamanho> listas;
    std::vector<PontoCarga> curva;
};

// Absent keys searched for the unsuccessful means: enough that a sample's
// mean lies within a few percent of the mean over every absent key at
// moderate loads, few enough that the curve's 20 points stay quick.
constexpr std::size_t tamanhoAmostraAusente = 1000;

// pontosDaCurva points of the curve (none when 0), at 1/p, 2/p, ... of the
// records inserted.
EstatisticaSondagem estatisticaSondagem(const std::vector<Registro>& registros, Metodo metodo,
                                        Campo campo, Sequencia sequencia, int32_t m,
                                        int pontosDaCurva);

// Open addressing with removals: a slot holds a record, is empty, or holds
// a tombstone, the mark a removal leaves, as in the library: a search passes
// tombstones and stops at the first empty slot or at the first record with
// its key; an insert stores into the first empty slot or tombstone along
// its sequence (and fails at once when every slot holds a record, or after
// m probes); a removal turns the slot of the record that a search would find
// into a tombstone. The same rules for the three sequences, though the
// library removes along linear probing only.
//
// With comoBiblioteca, along linear probing, the table also clears its
// tombstones as the library does: a removal whose next slot is empty
// leaves an empty slot, and so do the tombstones right before it; and when
// a count that only removals change (one for each tombstone left, less the
// ones emptied) passes half the free slots the tombstones are counted,
// that count becomes it, and if they pass 3/8 of them the table is rebuilt, each
// record stored again, in slot order from the slot after an empty one, at
// the first empty slot from its home (a table with no empty slot first
// empties its first tombstone by shifting records back over it).
class TabelaComLapides {
  public:
    static constexpr int32_t vazio = -1;
    static constexpr int32_t lapide = -2;

    // A table of m slots for records of the vector, which must outlive it
    // and stay unchanged while it is used; records are named by their index.
    TabelaComLapides(const std::vector<Registro>& registros, Metodo metodo, Campo campo,
                     Sequencia sequencia, int32_t m, bool comoBiblioteca = false);
    // Inserts record k; false when no slot took it.
    bool insere(std::size_t k);
    // Removes the record a search for the key of alvo finds: its index, or
    // -1 when the search finds none.
    int32_t remove(const Registro& alvo);
    // Probes a search for the key of alvo makes, and whether it found it.
    ResultadoBusca busca(const Registro& alvo) const;
    // Per slot: the index of its record, vazio or lapide.
    const std::vector<int32_t>& ocupante() const { return ocupante_; }
    int64_t registros() const { return registros_; }
    int64_t lapides() const { return lapides_; }
    // The rebuilds made so far (only with comoBiblioteca).
    int64_t reconstrucoes() const { return reconstrucoes_; }

  private:
    int32_t casaDe(int32_t k) const;
    // The library's rules after slot s has become a tombstone.
    void limpa(int32_t s);
    void reconstroi();

    // The first slot along the sequence of alvo's key for which para holds,
    // or -1 after m probes; sondagens gets the probes made.
    template <typename Condicao>
    int32_t caminha(const Registro& alvo, int32_t& sondagens, Condicao para) const;
    // The slot of the record a search for alvo's key finds, or -1.
    int32_t achado(const Registro& alvo, int32_t& sondagens) const;

    const std::vector<Registro>* todos_;
    Metodo metodo_;
    Campo campo_;
    Sequencia sequencia_;
    int32_t m_;
    std::vector<int32_t> ocupante_;
    int64_t registros_ = 0;
    int64_t lapides_ = 0;
    bool comoBiblioteca_;
    // The library's count, which only removals change (comoBiblioteca).
    int64_t cota_ = 0;
    int64_t reconstrucoes_ = 0;
    mutable bool paraEmVazio_ = false; // whether the last walk of achado ended at an empty slot
};

// A point of the steady state: after trocas turns, each the removal of the
// oldest record present and the insert of a new one, the mean probes of
// successful searches (over the records present) and of unsuccessful ones
// (over the sample of absent keys), in the table with its tombstones and in
// one built afresh with the same records, inserted oldest first; along
// linear probing also in the table that follows the library's rules
// (TabelaComLapides with comoBiblioteca), given the same turns, with its
// tombstones and the rebuilds it made so far.
struct PontoRemocoes {
    int64_t trocas = 0;
    int64_t presentes = 0;
    int64_t lapides = 0;
    double sucesso = 0;
    double sucessoReconstruida = 0;
    double fracasso = 0;
    double fracassoReconstruida = 0;
    int64_t lapidesBiblioteca = 0;
    double sucessoBiblioteca = 0;
    double fracassoBiblioteca = 0;
    int64_t reconstrucoesBiblioteca = 0;
};

struct EstatisticaRemocoes {
    bool comBiblioteca = false; // whether the points have the library's table
    Sequencia sequencia{};
    int32_t m = 0;
    int64_t n = 0;
    int64_t trocas = 0;
    std::size_t amostraFracasso = 0;
    std::vector<PontoRemocoes> curva; // at 0, 1/p, 2/p, ... of the turns
};

// The new records that the turns insert, in order: enrollment numbers drawn
// as Gerador(sementeNovos).abaixo(10^8), distinct and absent from the
// records; or the names "novo 0", "novo 1", ..., skipping those of a record.
constexpr uint64_t sementeNovos = 54321;
std::vector<Registro> registrosNovos(const std::vector<Registro>& registros, Campo campo,
                                     std::size_t quantos);

// What the turns of removal and insert start from, on any table: the
// statistics' heading; the old records, then the new ones the turns insert,
// in one vector, so that an index names either; and the keys absent from
// both, for the unsuccessful searches.
struct InicioRemocoes {
    EstatisticaRemocoes est;
    std::vector<Registro> todos;
    std::vector<Registro> ausentes;
};
InicioRemocoes iniciaRemocoes(const std::vector<Registro>& registros, Campo campo,
                              Sequencia sequencia, int32_t m, int64_t trocas);

// The records inserted in order, then trocas turns of removal and insert,
// with pontos + 1 points (pontos of at least 1); the unsuccessful searches
// take tamanhoAmostraAusente keys absent from the old and the new records.
EstatisticaRemocoes estatisticaRemocoes(const std::vector<Registro>& registros, Metodo metodo,
                                        Campo campo, Sequencia sequencia, int32_t m, int64_t trocas,
                                        int pontos);

} // namespace analise

#endif
