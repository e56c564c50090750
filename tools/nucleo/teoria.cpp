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

double baldesComJ(int64_t n, int64_t m, int64_t j) {
    if (j < 0 || j > n || m < 1) {
        return 0;
    }
    if (m == 1) { // every key in the one slot
        return j == n ? 1 : 0;
    }
    // In logarithms: the binomial coefficient and the powers overflow a
    // double long before the product does.
    const auto nn = static_cast<double>(n);
    const auto jj = static_cast<double>(j);
    const auto mm = static_cast<double>(m);
    const double logP = std::lgamma(nn + 1) - std::lgamma(jj + 1) - std::lgamma(nn - jj + 1) -
                        jj * std::log(mm) + (nn - jj) * std::log1p(-1 / mm);
    return mm * std::exp(logP);
}

double listasComJ(double alfa, double m, int64_t j) {
    if (j < 0) {
        return 0;
    }
    if (alfa <= 0) {
        return j == 0 ? m : 0;
    }
    // In logarithms, as for the binomial: alfa^j and j! overflow first.
    const auto jj = static_cast<double>(j);
    return m * std::exp(-alfa + jj * std::log(alfa) - std::lgamma(jj + 1));
}

double agrupamentoAleatorio(double n, double m) {
    return n / (2 * m) * (n + 2 * m - 1);
}

std::optional<double> sucesso(Sequencia s, double alfa, double m) {
    if (s == Sequencia::encadeamento) {
        return alfa > 0 ? std::optional<double>(1 + alfa / 2 - 1 / (2 * m)) : std::nullopt;
    }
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
    case Sequencia::encadeamento:
        break;
    }
    return std::nullopt;
}

std::optional<double> fracasso(Sequencia s, double alfa) {
    if (s == Sequencia::encadeamento) {
        return alfa >= 0 ? std::optional<double>(alfa) : std::nullopt;
    }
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
    case Sequencia::encadeamento:
        break;
    }
    return std::nullopt;
}

} // namespace analise::teoria
