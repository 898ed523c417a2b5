/*
 * Holds EdfQuotient to the built-in 64-bit division, which truncates toward zero. Fixed edge
 * values and seeded random draws fill a list of numerators and one of divisors, then each
 * numerator is divided by four divisors.
 */
#include "composite/edf_quotient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Near every boundary the double quotient can round across: exact multiples and one either side,
// both signs, divisors of every size up to and past where doubles stop being exact.
TEST(EdfQuotient, EqualsIntegerDivisionEverywhere) {
    // From 2^52 up to 2^53 neighbouring doubles lie 1 apart, so no fraction can be held there.
    const std::int64_t big = std::int64_t(1) << 52;
    std::vector<std::int64_t> divisors{1,           2,
                                       3,           7,
                                       100,         12345,
                                       1 << 20,     (1 << 22) + 1,
                                       1LL << 31,   1LL << 40,
                                       big - 1,     big,
                                       big + 1,     std::numeric_limits<std::int64_t>::max(),
                                       -1,          -3,
                                       -(1LL << 33)};
    // The lowest value is min() + 1: min() / -1 does not fit in 64 bits, and -1 is among the
    // divisors.
    std::vector<std::int64_t> numerators{0,
                                         1,
                                         -1,
                                         big - 1,
                                         -(big - 1),
                                         big,
                                         -big,
                                         big + 3,
                                         std::numeric_limits<std::int64_t>::max(),
                                         std::numeric_limits<std::int64_t>::min() + 1};
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        // The random shift spreads divisors over all magnitudes from 1 to 2^52; the + 1 keeps zero
        // out.
        const std::int64_t d = std::int64_t(rng() % (1ULL << (1 + rng() % 52))) + 1;
        const std::int64_t q = std::int64_t(rng() % (1ULL << (rng() % 40)));
        for (const std::int64_t n : {q * d, q * d - 1, q * d + 1, q * d + d - 1})
            if (n < big) {
                numerators.push_back(n);
                numerators.push_back(-n);
            }
        divisors.push_back(d);
    }
    std::size_t checked = 0;
    for (std::size_t i = 0; i < numerators.size(); ++i) {
        const std::int64_t n = numerators[i];
        // Pairing by index stands in for the full product of both lists, which would run to
        // billions of divisions.
        for (const std::int64_t d : {divisors[i % divisors.size()], divisors[(i * 7 + 3) % divisors.size()],
                                     std::int64_t(3), std::int64_t(1) << 30}) {
            ASSERT_EQ(EdfQuotient(n, d), n / d) << n << " / " << d;
            ++checked;
        }
    }
    // Four checks per numerator, so this needs over 75000 numerators to have passed the filter
    // above.
    EXPECT_GT(checked, 300000u);
}

} // namespace
