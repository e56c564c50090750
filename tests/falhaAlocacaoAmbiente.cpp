// SPDX-License-Identifier: MIT
// Arms the allocation wrapper before main runs, from the environment variable
// TABELAHASH_FALHA_ALOCACAO: its value n makes the n-th allocation of the
// program fail. Linked only into the test build of the demonstration.
#include "falhaAlocacao.h"

#include <cstdlib>

namespace {

const bool armadoPeloAmbiente = [] {
    const char* valor = std::getenv("TABELAHASH_FALHA_ALOCACAO");
    if (valor == nullptr) {
        return false;
    }
    falhaAlocacao::armar(std::strtol(valor, nullptr, 10));
    return true;
}();

} // namespace
