/* SPDX-License-Identifier: MIT */
// Textbook figures: what a random spread of keys and each probe sequence
// give on average, to set beside what was measured.
#ifndef ANALISE_TEORIA_H
#define ANALISE_TEORIA_H

#include <cstdint>
#include <limits>
#include <optional>

#include "metodos.h"

namespace analise::teoria {

// Expected distinct slots of n keys thrown at random into m slots:
// m(1 - (1 - 1/m)^n).
double distintasEsperadas(double n, double m);

// Expected collisions, keys that land on an occupied slot: n - distinct.
double colisoesEsperadas(double n, double m);

// Expected number of slots that receive exactly j of n keys thrown at random
// into m slots: m C(n, j) (1/m)^j (1 - 1/m)^(n - j), the binomial. 0 for j
// outside [0, n].
double baldesComJ(int64_t n, int64_t m, int64_t j);

// The denominator of the clustering ratio: (n / 2m)(n + 2m - 1), the value of
// sum b(b+1)/2 over the buckets for a random spread.
double agrupamentoAleatorio(double n, double m);

// Expected probes of a successful and of an unsuccessful search at load
// alfa: linear probing, quadratic probing, and double hashing taken as
// uniform hashing; for separate chaining, the keys compared: 1 + (n - 1)/2m,
// that is 1 + alfa/2 - 1/2m, with m slots (its limit 1 + alfa/2 when m is
// left out), and alfa for a miss, which compares the whole list. Empty
// where the formula has no value (alfa >= 1 in open addressing, or alfa 0
// for a successful search).
std::optional<double> sucesso(Sequencia s, double alfa,
                              double m = std::numeric_limits<double>::infinity());
std::optional<double> fracasso(Sequencia s, double alfa);

// Expected number of m slots whose list holds exactly j records at load
// alfa, by the Poisson approximation of the binomial: m e^-alfa alfa^j / j!.
double listasComJ(double alfa, double m, int64_t j);

} // namespace analise::teoria

#endif
