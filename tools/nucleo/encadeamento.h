/* SPDX-License-Identifier: MIT */
// Separate chaining's steady state of removals and inserts, beside open
// addressing's tombstones (sondagens --remocoes).
#ifndef ANALISE_ENCADEAMENTO_H
#define ANALISE_ENCADEAMENTO_H

#include "estatistica.h"

namespace analise {

// The turns of estatisticaRemocoes on a table with chaining: the records
// inserted in order, then trocas turns, each the removal of the oldest
// record present (the record a search for its key finds, unlinked from its
// list) and the insert of a new one at the end of its list, with pontos + 1
// points (pontos of at least 1). A removal leaves no tombstone, so lapides
// stays 0 and the table rebuilt with the same records, oldest first, holds
// the same lists: both means are measured, in keys compared.
EstatisticaRemocoes remocoesComEncadeamento(const std::vector<Registro>& registros, Metodo metodo,
                                            Campo campo, int32_t m, int64_t trocas, int pontos);

} // namespace analise

#endif
