/* SPDX-License-Identifier: MIT */
// The results in the three output formats: text for people, CSV and JSON
// for scripts and spreadsheets (columns and fields documented in the README).
#ifndef ANALISE_SAIDA_H
#define ANALISE_SAIDA_H

#include "estatistica.h"
#include "rastreio.h"

#include <ostream>
#include <vector>

namespace analise {

enum class Formato { texto, csv, json };
Formato leFormato(const std::string& texto);

void escreveChaves(std::ostream& o, Formato f, const std::vector<EstatisticaChaves>& ests,
                   Campo campo, int32_t m);
void escreveSondagens(std::ostream& o, Formato f, const std::vector<EstatisticaSondagem>& ests,
                      Metodo metodo, Campo campo, int32_t m, int64_t n);
void escreveRastreio(std::ostream& o, Formato f, const Rastreio& r,
                     const std::vector<Registro>& registros, Metodo metodo, Campo campo,
                     Sequencia sequencia, int32_t m, bool ehBusca);

} // namespace analise

#endif
