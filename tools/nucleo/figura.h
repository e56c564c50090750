/* SPDX-License-Identifier: MIT */
// Pictures in SVG: the spread of keys over the slots, and the probes of the
// three sequences as the table fills, over the textbook curves.
#ifndef ANALISE_FIGURA_H
#define ANALISE_FIGURA_H

#include "arquivo.h" // escreveArquivo, which writes a picture safely
#include "estatistica.h"

#include <string>
#include <vector>

namespace analise {

// The spread of every method (a row each) at every slot count (a column
// each): figures and warnings, keys per slot against the random function's
// mean, and slots per bucket size against the binomial.
std::string svgChaves(const std::vector<EstatisticaChaves>& ests, Campo campo);
// The curves of the three sequences, a row of two plots (successful and
// unsuccessful searches) per slot count, over the textbook values.
std::string svgSondagens(const std::vector<EstatisticaSondagem>& ests, Metodo metodo, Campo campo);
// The steady state of removals and inserts (sondagens --remocoes): per
// slot count, successful and unsuccessful searches against the turns made,
// in the table with its tombstones (marks, solid lines) and in one rebuilt
// with the same records (dashed lines).
std::string svgRemocoes(const std::vector<EstatisticaRemocoes>& ests, Metodo metodo, Campo campo);

} // namespace analise

#endif
