// SPDX-License-Identifier: MIT
// The rehash's new size and order, worked out by hand.
#include "estatistica.h"
#include "redimensiona.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using namespace analise;

TEST(Redimensiona, PrimoAcima) {
    const std::vector<std::pair<int64_t, int32_t>> casos = {
        {0, 2},         {1, 2},       {2, 3},
        {13, 17},       {22, 23},     {26, 29},
        {62, 67},       {2048, 2053}, {INT32_MAX - 1, INT32_MAX},
        {INT32_MAX, 0}, // none above the largest prime of 32 bits
    };
    for (const auto& [n, primo] : casos) {
        EXPECT_EQ(primoAcima(n), primo) << n;
    }
}

std::vector<Registro> turma(const std::vector<int32_t>& matriculas) {
    std::vector<Registro> r;
    for (const int32_t m : matriculas) {
        r.push_back({m, "", 0, 0, 0});
    }
    return r;
}

// Slot by slot, with each list whole, and the records without a slot last.
TEST(Redimensiona, OrdemPelasPosicoes) {
    // 10 slots, linear: 23 in 3, 5 in 5, 3 in 4, 13 past 3, 4 and 5 in 6.
    const auto linear = turma({23, 5, 3, 13});
    EXPECT_EQ(ordemDoRedimensionamento(
                  coloca(linear, Metodo::divisao, Campo::matricula, Sequencia::linear, 10), 4),
              (std::vector<int32_t>{0, 2, 1, 3}));
    // Chaining: slot 3 holds 3, 13, 23 and the second 13; slot 5 holds 5.
    const auto listas = turma({3, 13, 23, 5, 13});
    EXPECT_EQ(
        ordemDoRedimensionamento(
            coloca(listas, Metodo::divisao, Campo::matricula, Sequencia::encadeamento, 10), 5),
        (std::vector<int32_t>{0, 1, 2, 4, 3}));
    // 2 slots: 1 in 1, 3 past it into 0, 5 finds the table full.
    const auto cheia = turma({1, 3, 5});
    EXPECT_EQ(ordemDoRedimensionamento(
                  coloca(cheia, Metodo::divisao, Campo::matricula, Sequencia::linear, 2), 3),
              (std::vector<int32_t>{1, 0, 2}));
}

} // namespace
