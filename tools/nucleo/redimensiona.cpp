// SPDX-License-Identifier: MIT
#include "redimensiona.h"

#include <cstdint>

namespace analise {

namespace {

// Finds a prime size for a resized table by trial division, and lists the records in the order
// they are reinserted: those with a slot first, the rest by index.
bool ehPrimo(int64_t n) {
    if (n < 2) {
        return false;
    }
    for (int64_t d = 2; d * d <= n; d++) {
        if (n % d == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

int32_t primoAcima(int64_t n) {
    // Starts strictly above n, so 16 and 13 both give 17, and n below 1 gives 2.
    for (int64_t k = n < 1 ? 2 : n + 1; k <= INT32_MAX; k++) {
        if (ehPrimo(k)) {
            return static_cast<int32_t>(k);
        }
    }
    return 0;
}

std::vector<int32_t> ordemDoRedimensionamento(const Colocacao& tabela, std::size_t n) {
    std::vector<int32_t> ordem;
    ordem.reserve(n);
    const bool listas = !tabela.proximo.empty();
    for (const int32_t primeiro : tabela.ocupante) {
        // Without lists the step yields -1, ending after the slot's one occupant.
        for (int32_t k = primeiro; k >= 0;
             k = listas ? tabela.proximo[static_cast<std::size_t>(k)] : -1) {
            ordem.push_back(k);
        }
    }
    for (std::size_t k = 0; k < n; k++) {
        if (k >= tabela.posicao.size() || tabela.posicao[k] < 0) {
            ordem.push_back(static_cast<int32_t>(k));
        }
    }
    return ordem;
}

} // namespace analise
