/* SPDX-License-Identifier: MIT */
// The count of slots read by the open-addressing walk, kept by the library
// built for the tests with TABELAHASH_CONTAGEM (tests/CMakeLists.txt), which
// only contagem_test links: every slot that an insert or a search of open
// addressing tests for being empty or for its key adds one, whether a group
// of them is tested at once or one at a time, and so does every slot that
// the open-addressing removal's search tests. The slot that ended a search,
// read once more to copy its record out, is not counted again, nor are the
// slots that a removal reads to find the slot of the record it moves.
#ifndef CONTAGEM_H
#define CONTAGEM_H

#include <cstdint>

namespace contagem {
extern std::uint64_t slotsLidos;
} // namespace contagem

#endif
