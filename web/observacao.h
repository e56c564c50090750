/* SPDX-License-Identifier: MIT */
// What a removal did to the slots beyond the removed one, in the page's
// build of the library (TABELAHASH_OBSERVACAO, web/CMakeLists.txt): the
// library reports each tombstone it emptied because an empty slot followed,
// each record its rebuild moved, and the end of each rebuild; the binding
// clears the report before a removal and reads it after. The reporting
// functions never throw: a report that memory could not hold is marked
// incomplete.
#ifndef OBSERVACAO_H
#define OBSERVACAO_H

#include <cstdint>
#include <utility>
#include <vector>

namespace observacao {

void esvaziou(int32_t slot) noexcept;
void moveu(int32_t de, int32_t para) noexcept;
void reconstruiu() noexcept;

struct Relato {
    std::vector<int32_t> esvaziadas;                  // tombstones emptied, in order
    std::vector<std::pair<int32_t, int32_t>> movidos; // (from, to) slots, in order
    int reconstrucoes = 0;
    bool incompleto = false; // memory ran out while recording
};

// The report since it was last cleared.
Relato& relato();

} // namespace observacao

#endif
