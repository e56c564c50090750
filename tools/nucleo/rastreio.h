/* SPDX-License-Identifier: MIT */
// One insert or one search shown step by step, with the numbers the
// library's functions returned.
#ifndef ANALISE_RASTREIO_H
#define ANALISE_RASTREIO_H

#include "estatistica.h"

#include <optional>
#include <string>
#include <vector>

namespace analise {

// A step is a probe of open addressing, or with chaining a record of the
// home slot's list met on the way (tentativa its place in the list from 0,
// posicao the home slot, conta the keys compared).
struct PassoRastreio {
    int32_t tentativa = 0;
    int32_t posicao = 0;
    std::string conta;              // the probe function's call, its formula and result
    int32_t ocupante = -1;          // index of the record in the slot, or -1 when free
    bool mesmaChave = false;        // the occupant has the key traced
    std::optional<Registro> lapide; // the slot is a tombstone: the record removed from it
};

struct Rastreio {
    std::vector<std::string> casa; // how the home slot was computed, a line a step
    int32_t resultadoChave = 0;    // the key method's result
    std::vector<PassoRastreio> passos;
    bool sucesso = false; // inserted, or found
    int32_t posicaoFinal = -1;
    int32_t posicaoRepetida = -1; // insert: the first slot met holding the same key, or -1
    std::string desfecho;
    Sequencia sequencia{};
    bool ehBusca = false;
    int32_t lugarNaLista = -1; // chaining: the record's place in its list, from 1, or -1
};

// The multiplication method on the integer x with m slots, as the library
// computes it: x * A formed exactly and rounded once to single precision
// (produto), its fraction (fracao), and m times the fraction formed exactly
// and truncated toward zero (resultado). linhas shows each step with every
// number exact, so that each follows from the one before.
struct ContaMultiplicacao {
    float produto = 0;
    float fracao = 0;
    int32_t resultado = 0;
    std::vector<std::string> linhas;
};
ContaMultiplicacao contaDaMultiplicacao(int32_t x, int32_t m);

// Walks the probe sequence of alvo's key in the table made of registros:
// an insert stops at the first free slot, a search at the first free slot
// or the first record with the same key. At most m probes; an insert into a
// full table makes none, as in the library. With lapides, as the library
// walks a table with removals: a search passes each tombstone, an insert
// stores into the first one it meets, and the steps name them.
// With chaining, the walk along the home slot's list: a search compares
// each record's key with alvo's, up to the first with the same key or the
// end of the list; an insert passes every record to the end of the list and
// is placed there, whatever it meets (no key is refused, no record lacks
// room).
Rastreio rastreia(const std::vector<Registro>& registros, const Colocacao& tabela,
                  const Registro& alvo, Metodo metodo, Campo campo, Sequencia sequencia, int32_t m,
                  bool ehBusca, const Lapides* lapides = nullptr);

// A step in words, as the trace's text and the exercise's answers show it:
// "sondagem 2: sondagemLinear(...) = 5 -> posição 5 ocupada por 17 (Ana)",
// or with chaining "registro 2 da lista: 17 (Ana): 12 ≠ 17". Names are
// shown as mostraNome shows them.
std::string descrevePasso(const Rastreio& r, const PassoRastreio& p,
                          const std::vector<Registro>& registros);

// A removal's trace from the search's, r: the removal walks as the search
// does and removes the record it finds; the outcome says so, or why not.
void comoRemocao(Rastreio& r);

// Chaining: puts record k (an index into the records the table was made
// of) at the end of the list of slot casa; takes it out of its list, the
// others keeping their order, with no tombstone left (nothing happens to a
// record in no list).
void poeNaLista(Colocacao& tabela, int32_t k, int32_t casa);
void tiraDaLista(Colocacao& tabela, int32_t k);

// Makes the record in slot pos a tombstone: the slot holds no record and
// lapides keeps the one removed. The record keeps its index in registros,
// with no slot (tabela.posicao is -1 for it).
void marcaLapide(const std::vector<Registro>& registros, Colocacao& tabela, Lapides& lapides,
                 int32_t pos);

} // namespace analise

#endif
