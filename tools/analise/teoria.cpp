// SPDX-License-Identifier: MIT
#include "teoria.h"

#include <cmath>

namespace analise::teoria {

double distintasEsperadas(double n, double m) {
    // (1 - 1/m)^n through log1p, exact enough for large m.
    return m * -std::expm1(n * std::log1p(-1.0 / m));
}

double colisoesEsperadas(double n, double m) {
    return n - distintasEsperadas(n, m);
}

double agrupamentoAleatorio(double n, double m) {
    return n / (2 * m) * (n + 2 * m - 1);
}

std::optional<double> sucesso(Sequencia s, double alfa) {
    if (alfa <= 0 || alfa >= 1) {
        return std::nullopt;
    }
    switch (s) {
    case Sequencia::linear:
        return 0.5 * (1 + 1 / (1 - alfa));
    case Sequencia::quadratica:
        return 1 - std::log(1 - alfa) - alfa / 2;
    case Sequencia::duplo:
        return 1 / alfa * std::log(1 / (1 - alfa));
    }
    return std::nullopt;
}

std::optional<double> fracasso(Sequencia s, double alfa) {
    if (alfa < 0 || alfa >= 1) {
        return std::nullopt;
    }
    switch (s) {
    case Sequencia::linear:
        return 0.5 * (1 + 1 / ((1 - alfa) * (1 - alfa)));
    case Sequencia::quadratica:
        return 1 / (1 - alfa) - alfa - std::log(1 - alfa);
    case Sequencia::duplo:
        return 1 / (1 - alfa);
    }
    return std::nullopt;
}

} // namespace analise::teoria
