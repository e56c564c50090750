/* SPDX-License-Identifier: MIT */
// The ways of resolving collisions side by side, at every slot count, as
// sondagens and the page's figures show them: the three probe sequences
// and separate chaining, as the table fills and as records are removed and
// inserted in turn.
#ifndef ANALISE_LADOALADO_H
#define ANALISE_LADOALADO_H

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

// estatisticaSondagem of every way in todasAsSequencias' order at each slot
// count of ms, in the order given.
std::vector<EstatisticaSondagem> sondagensLadoALado(const std::vector<Registro>& registros,
                                                    Metodo metodo, Campo campo,
                                                    const std::vector<int32_t>& ms,
                                                    int pontosDaCurva);

// The same for the turns of removal and insert: estatisticaRemocoes of each
// probe sequence, then remocoesComEncadeamento.
std::vector<EstatisticaRemocoes> remocoesLadoALado(const std::vector<Registro>& registros,
                                                   Metodo metodo, Campo campo,
                                                   const std::vector<int32_t>& ms, int64_t trocas,
                                                   int pontos);

} // namespace analise

#endif
