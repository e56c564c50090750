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

// The figures of every method at every slot count (each carries its own
// m); in text, the slot counts side by side.
void escreveChaves(std::ostream& o, Formato f, const std::vector<EstatisticaChaves>& ests,
                   Campo campo);
// The figures of every sequence at every slot count (each carries m and n);
// in text, the slot counts side by side.
void escreveSondagens(std::ostream& o, Formato f, const std::vector<EstatisticaSondagem>& ests,
                      Metodo metodo, Campo campo);
// The points of the curves behind the sondagens picture, as CSV (a row a
// point) or JSON (an object a sequence and slot count): keys inserted, load,
// measured and textbook probes of both searches. f is csv or json.
void escreveCurva(std::ostream& o, Formato f, const std::vector<EstatisticaSondagem>& ests);
// The points of the steady state of removals and inserts (sondagens
// --remocoes), a row a point: in text a table a sequence and slot count, in
// CSV a row each, in JSON an object a sequence and slot count.
void escreveRemocoes(std::ostream& o, Formato f, const std::vector<EstatisticaRemocoes>& ests,
                     Metodo metodo, Campo campo);
// A trace, a line (text) or a row (CSV) a probe. With lapides, the trace of
// a table with removals: the text names how many, the CSV has two more
// columns for the tombstone of each step, and JSON lists the tombstones.
// With chaining, removidos records taken out of their lists before the
// trace are named in the text.
void escreveRastreio(std::ostream& o, Formato f, const Rastreio& r,
                     const std::vector<Registro>& registros, Metodo metodo, Campo campo,
                     Sequencia sequencia, int32_t m, bool ehBusca, const Lapides* lapides = nullptr,
                     std::size_t removidos = 0);

} // namespace analise

#endif
