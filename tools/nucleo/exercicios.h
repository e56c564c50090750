/* SPDX-License-Identifier: MIT */
// Exercises for practice: questions about a small table, drawn from a seed
// and the choices, each answered by the library's own functions. The same
// seed and choices give the same questions and answers wherever they are
// asked: the command line's printed sheet and the page's practice mode.
#ifndef ANALISE_EXERCICIOS_H
#define ANALISE_EXERCICIOS_H

#include "entrada.h"
#include "metodos.h"
#include "rastreio.h"
#include "saida.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace analise {

// The largest table an exercise uses: small enough to draw whole.
constexpr int32_t maiorTabelaExercicio = 64;
// The most questions of one exercise: each repeats the whole table, so
// that a longer sheet would be more table than question.
constexpr int32_t maisPerguntas = 30;

// Where an inserted key stays (its slot, or none); how many probes a
// search makes and whether it finds the key; the home slot of a key.
enum class TipoPergunta { posicao, sondagens, casa };

struct Pergunta {
    TipoPergunta tipo = TipoPergunta::posicao;
    int32_t registro = 0;          // the key asked about, an index into Exercicio::registros
    std::vector<int32_t> ocupante; // the table as the question finds it: per slot a record, or -1
    Lapides lapides;               // and its tombstones (with tombstones only)
    std::vector<std::vector<int32_t>> listas; // chaining: per slot, its list's records in order
    Rastreio rastreio;                        // the library's walk that gives the answer
    int32_t resposta = 0;       // posicao: the slot, or -1 when none is free; sondagens: the
                                // probes; casa: the home slot
    bool encontrada = false;    // sondagens: whether the search finds the key
    int32_t lugar = 0;          // chaining, posicao: the record's place in the list, from 1
    int32_t removidoAntes = -1; // with tombstones: a record removed just before, or -1
};

struct Exercicio {
    uint64_t semente = 0;
    int32_t m = 0;
    Metodo metodo = Metodo::divisao;
    Sequencia sequencia = Sequencia::linear;
    std::vector<Registro> registros; // those placed before the first question, then the others
    int32_t iniciais = 0;            // how many were placed before the first question
    bool comLapides = false;
    std::vector<int32_t> removidos; // with tombstones: the records removed, in order (those
                                    // before the first question, then those of the questions)
    std::vector<Pergunta> perguntas;
};

// quantos questions over a table of m slots (1 to maiorTabelaExercicio)
// that starts with about half its slots taken by records generated from the
// seed. The kinds take turns: where a new key is inserted (it then stays in
// the table), how many probes a search makes (every other time for the key
// just inserted, else for a key that is absent), and a new key's home slot.
// With comLapides, a third of those records that got a slot (at least one)
// are then removed, chosen from the seed, leaving tombstones; every other
// insert (the first among them) stores into one and every other search is
// of a removed key, past its own tombstone, a record being removed before
// the question when none is left. The records are those of the same seed
// without tombstones.
// With chaining the table starts with m records, a load of 1, so that lists
// pass one record; the questions ask where in its list an inserted key
// goes, and how many keys a search compares. Chaining leaves no tombstone:
// comLapides is refused (ErroEntrada).
Exercicio geraExercicio(uint64_t semente, int32_t m, Metodo metodo, Sequencia sequencia,
                        int32_t quantos, bool comLapides = false);

// A question in words, as the sheet and the page ask it.
std::string enunciado(const Exercicio& e, const Pergunta& p);
// The right answer in words ("posição 7", "3 sondagens, encontrada", ...).
std::string respostaEmPalavras(const Pergunta& p);
// The lines of the library's arithmetic that give the answer, as the trace
// writes them.
std::vector<std::string> linhasDaResposta(const Exercicio& e, const Pergunta& p);

// The exercise as text (a sheet to print) or JSON; with respostas, the
// answer key: each answer and the lines that give it. f is texto or json.
void escreveExercicio(std::ostream& o, Formato f, const Exercicio& e, bool respostas);

} // namespace analise

#endif
