/* SPDX-License-Identifier: MIT */
// Resizing a table as the textbook's rehash does: a new array of another
// size, and every record of the old one inserted into it again, read slot
// by slot.
#ifndef ANALISE_REDIMENSIONA_H
#define ANALISE_REDIMENSIONA_H

#include "estatistica.h"

#include <cstdint>
#include <vector>

namespace analise {

// The smallest prime above n: the new size when a table about doubles
// (primoAcima(2 * m)), prime so that division and double hashing spread
// keys over every slot. 0 when no prime above n fits in 32 bits.
int32_t primoAcima(int64_t n);

// The order in which the rehash inserts the records of tabela (placed from
// records 0 to n - 1) into the new table: the old slots read from 0 to
// m - 1, each record met taken (with chaining, a slot's whole list, in its
// order); tombstones hold none. The records that had no slot follow, in
// their order, since they too are records of the table's owner.
std::vector<int32_t> ordemDoRedimensionamento(const Colocacao& tabela, std::size_t n);

} // namespace analise

#endif
