/* SPDX-License-Identifier: MIT */
// Pictures in SVG: the spread of keys over the slots, and the probes of the
// three sequences as the table fills, over the textbook curves.
#ifndef ANALISE_FIGURA_H
#define ANALISE_FIGURA_H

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

// Writes the file whole or not at all: into a temporary file beside it,
// renamed over the destination once complete. Throws ErroEntrada on failure,
// leaving nothing behind.
void escreveArquivo(const std::string& caminho, const std::string& conteudo);

} // namespace analise

#endif
