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

std::string svgChaves(const std::vector<EstatisticaChaves>& ests, Campo campo, int32_t m);
std::string svgSondagens(const std::vector<EstatisticaSondagem>& ests, Metodo metodo, Campo campo,
                         int32_t m, int64_t n);

} // namespace analise

#endif
