// SPDX-License-Identifier: MIT
// The three probe sequences, against sequences worked out by hand, and what
// a whole sequence reaches.
#include "TabelaHash.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace {

template <typename Sonda> std::vector<int32_t> sequencia(int32_t n, Sonda sonda) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; i++) {
        v.push_back(sonda(i));
    }
    return v;
}

template <typename Sonda> std::size_t alcancadas(int32_t tamanho, Sonda sonda) {
    std::set<int32_t> slots;
    for (int32_t i = 0; i < tamanho; i++) {
        const int32_t s = sonda(i);
        EXPECT_TRUE(s >= 0 && s < tamanho) << "attempt " << i << " gave " << s;
        slots.insert(s);
    }
    return slots.size();
}

TEST(SondagemLinear, FollowsTheNextSlotsAndWrapsAtTheEnd) {
    EXPECT_EQ(sequencia(6, [](int32_t i) { return sondagemLinear(1020, i, 1024); }),
              (std::vector<int32_t>{1020, 1021, 1022, 1023, 0, 1}));
}

TEST(SondagemQuadratica, AddsTwoIPlusFiveISquared) {
    EXPECT_EQ(sequencia(6, [](int32_t i) { return sondagemQuadratica(64, i, 1024); }),
              (std::vector<int32_t>{64, 71, 88, 115, 152, 199}));
}

struct CasoSonda {
    const char* oQue;
    int32_t obtido;
    int32_t esperado;
};

TEST(Sondagens, WrapAroundIn32BitsThenMaskThenReduce) {
    const CasoSonda casos[] = {
        // 5 * 30000^2 wraps; the wrapped sum is masked before the remainder.
        {"quadratic 0, 30000, 1000", sondagemQuadratica(0, 30000, 1000), 704},
        {"quadratic 0, 25000, 1000", sondagemQuadratica(0, 25000, 1000), 352},
        {"quadratic 0, 30000, 1024", sondagemQuadratica(0, 30000, 1024), 864},
        {"quadratic INT32_MAX, 1, 1000", sondagemQuadratica(INT32_MAX, 1, 1000), 6},
        {"linear INT32_MAX, 5, 1024", sondagemLinear(INT32_MAX, 5, 1024), 4},
        {"linear -1, 0, 1000", sondagemLinear(-1, 0, 1000), 647},
        // INT32_MAX + 1 wraps to INT32_MIN, masked to 0. Unwrapped, 2^31 modulo
        // 1000 is 648; modulo 1024 both are 0, so only this slot count shows it.
        {"linear INT32_MAX, 1, 1000", sondagemLinear(INT32_MAX, 1, 1000), 0},
        // 50000 * 99998 wraps.
        {"double 0, 99997, 50000, 100000", duploHashing(0, 99997, 50000, 100000), 32704},
        {"double 0, 5, 3, 8", duploHashing(0, 5, 3, 8), 2},
        {"double INT32_MAX, 3, 1, 1000", duploHashing(INT32_MAX, 3, 1, 1000), 3},
        {"linear 5, 3, -8", sondagemLinear(5, 3, -8), 0},
        {"double 7, 100, 1, INT32_MIN", duploHashing(7, 100, 1, INT32_MIN), 108},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caso.obtido, caso.esperado) << caso.oQue;
    }
}

TEST(Sondagens, DegenerateSlotCountsNeverDivideByZero) {
    for (const int32_t i : {0, 1, 7, INT32_MAX}) {
        EXPECT_EQ(sondagemLinear(3, i, 0), -1) << i;
        EXPECT_EQ(sondagemQuadratica(3, i, 0), -1) << i;
        EXPECT_EQ(duploHashing(3, 12352, i, 0), -1) << i;
        EXPECT_EQ(duploHashing(0, 12352, i, 1), 0) << i; // step 0: the only slot
        EXPECT_EQ(duploHashing(INT32_MIN, -1, i, 1), 0) << i;
    }
}

TEST(Sondagens, AttemptZeroIsTheHomeSlot) {
    for (const int32_t tamanho : {1, 2, 1000, 1024, INT32_MAX}) {
        for (const int32_t pos : {0, tamanho / 2, tamanho - 1}) {
            EXPECT_EQ(sondagemLinear(pos, 0, tamanho), pos);
            EXPECT_EQ(sondagemQuadratica(pos, 0, tamanho), pos);
            EXPECT_EQ(duploHashing(pos, 12345, 0, tamanho), pos);
        }
    }
}

TEST(Sondagens, ReachOfAWholeSequence) {
    for (const int32_t tamanho : {1, 7, 1000, 1024}) {
        EXPECT_EQ(
            alcancadas(tamanho, [&](int32_t i) { return sondagemLinear(tamanho / 3, i, tamanho); }),
            static_cast<std::size_t>(tamanho))
            << tamanho;
    }
    EXPECT_EQ(alcancadas(1024, [](int32_t i) { return sondagemQuadratica(64, i, 1024); }), 172U);
    // Step 77 is odd: every slot. Step 76 = 4 * 19: a quarter of them.
    EXPECT_EQ(sequencia(5, [](int32_t i) { return duploHashing(64, 12352, i, 1024); }),
              (std::vector<int32_t>{64, 141, 218, 295, 372}));
    EXPECT_EQ(alcancadas(1024, [](int32_t i) { return duploHashing(64, 12352, i, 1024); }), 1024U);
    EXPECT_EQ(alcancadas(1024, [](int32_t i) { return duploHashing(63, 12351, i, 1024); }), 256U);
}

} // namespace
