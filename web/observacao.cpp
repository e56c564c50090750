// SPDX-License-Identifier: MIT
// The report of web/observacao.h, kept for the one table the page's
// binding holds.
#include "observacao.h"

#include <new>

namespace observacao {

Relato& relato() {
    static Relato r;
    return r;
}

void esvaziou(int32_t slot) noexcept {
    try {
        relato().esvaziadas.push_back(slot);
    } catch (const std::bad_alloc&) {
        relato().incompleto = true;
    }
}

void moveu(int32_t de, int32_t para) noexcept {
    try {
        relato().movidos.emplace_back(de, para);
    } catch (const std::bad_alloc&) {
        relato().incompleto = true;
    }
}

void reconstruiu() noexcept {
    relato().reconstrucoes++;
}

} // namespace observacao
