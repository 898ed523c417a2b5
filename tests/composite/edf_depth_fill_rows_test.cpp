#include "composite/edf_cells.h"
#include "composite/edf_depth_fill_rows.h"
#include "support/every_vector_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

bool Known(std::uint32_t d) {
    return (d & kDepthValid) != 0 && (d & kDepthUnknown) == 0;
}

// The seeding of one grid row worked out cell by cell in 64-bit integers: a known cell's depth x 256,
// else the rounded mean x 256 of its known neighbours, else free.
void OracleSeed(const std::vector<std::uint32_t>& plane, int width, int y, std::vector<std::int32_t>& cells,
                std::vector<std::uint8_t>& fixed) {
    for (int x = 1; x <= width - 2; ++x) {
        const std::uint32_t d = plane[std::size_t(y) * width + x];
        if (Known(d)) {
            cells[x] = std::int32_t(d & 0xFFFF) * 256;
            fixed[x] = 1;
            continue;
        }
        std::int64_t sum = 0;
        int known = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::uint32_t n = plane[std::size_t(y + dy) * width + x + dx];
                if ((dx != 0 || dy != 0) && Known(n)) {
                    sum += n & 0xFFFF;
                    ++known;
                }
            }
        cells[x] = known > 0 ? std::int32_t((256 * sum + known / 2) / known) : 0;
        fixed[x] = known > 0 ? 1 : 0;
    }
}

// Three plane rows of random cells, known or not, with depths over the whole 16 bits (the largest
// sums) and every count of known neighbours; the row kernels against the oracle at every level.
TEST(EdfDepthFillRows, SeedRowMatchesTheCellByCellMean) {
    constexpr int kWidth = 517;
    std::mt19937 random(5);
    for (const int knownPercent : {0, 10, 50, 90, 100}) {
        SCOPED_TRACE(knownPercent);
        std::vector<std::uint32_t> plane(3 * std::size_t(kWidth));
        for (std::uint32_t& d : plane) {
            const bool known = int(random() % 100) < knownPercent;
            const std::uint32_t depth = random() % 4 == 0 ? 0xFFFF - random() % 3 : random() % 0x10000;
            d = known ? depth | kDepthValid : (random() % 2 == 0 ? kDepthUnknown : depth);
        }
        std::vector<std::int32_t> expected(kWidth, -1);
        std::vector<std::uint8_t> expectedFixed(kWidth, 9);
        OracleSeed(plane, kWidth, 1, expected, expectedFixed);
        ForEveryVectorLevel([&](VectorLevel) {
            std::vector<std::int32_t> depth(3 * std::size_t(kWidth)), known(3 * std::size_t(kWidth));
            for (int r = 0; r < 3; ++r)
                EdfKnownDepthsRow(plane.data() + r * kWidth, depth.data() + r * kWidth,
                                  known.data() + r * kWidth, kWidth);
            const EdfKnownRows rows{{depth.data(), depth.data() + kWidth, depth.data() + 2 * kWidth},
                                    {known.data(), known.data() + kWidth, known.data() + 2 * kWidth}};
            std::vector<std::int32_t> cells(kWidth, -1);
            std::vector<std::uint8_t> fixed(kWidth, 9);
            EdfSeedRow(rows, cells.data(), fixed.data(), kWidth - 2);
            EXPECT_EQ(cells, expected);
            EXPECT_EQ(fixed, expectedFixed);
        });
    }
}

// The depths written back against the cell-by-cell rules: fixed cells rounded, free ones with
// negatives as depth 0 and values above the last frame's depth limited to it; the other mode's
// cells keep their depth.
TEST(EdfDepthFillRows, WriteDepthRowWritesOnlyItsCells) {
    constexpr int kWidth = 131;
    constexpr std::int64_t kTop = 3 * 65536;
    std::mt19937 random(9);
    std::vector<std::int32_t> cells(kWidth);
    std::vector<std::uint8_t> fixed(kWidth);
    std::vector<std::uint32_t> before(kWidth);
    for (int x = 0; x < kWidth; ++x) {
        cells[x] = std::int32_t(random() % (5 * 65536)) - 65536; // negatives and values past the top
        fixed[x] = random() % 2 == 0 ? 1 : 0;
        before[x] = 0xABC00000u + std::uint32_t(x);
    }
    for (const bool fixedCells : {true, false}) {
        SCOPED_TRACE(fixedCells);
        std::vector<std::uint32_t> expected = before;
        for (int x = 0; x < kWidth; ++x) {
            if ((fixed[x] != 0) != fixedCells)
                continue;
            const std::int64_t v = cells[x];
            if (fixedCells)
                expected[x] = std::uint32_t((cells[x] + 128) >> 8) | kDepthValid;
            else
                expected[x] =
                    v < 0 ? kDepthValid : std::uint32_t((std::min(v, kTop) + 128) >> 8) | kDepthValid;
        }
        ForEveryVectorLevel([&](VectorLevel) {
            std::vector<std::uint32_t> depth = before;
            EdfWriteDepthRow(cells.data(), fixed.data(), fixedCells, std::int32_t(kTop), depth.data(),
                             kWidth);
            EXPECT_EQ(depth, expected);
        });
    }
}

} // namespace
