// The rows of a coarser pyramid level expanded and smoothed one at a time, against the whole finer
// level made the plain way: the coarse level doubled into a plane, its border replicated by the
// geometry, the binomial smoothing of every inner cell, and the outer ring filled by the geometry.
// Rows are asked for in a shuffled order, so that the rows the expansion keeps cannot hide a fault.

#include "composite/edf_frame_geometry.h"
#include "composite/edf_pyramid_expand.h"
#include "composite/edf_pyramid_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Plane = std::vector<std::int32_t>;

Plane RandomLevel(const EdfPyramidGeometry& g, int level, std::mt19937& random) {
    std::uniform_int_distribution<std::int32_t> value(-4080, 4080);
    Plane p(g.cells(level));
    for (std::int32_t& v : p)
        v = value(random);
    return p;
}

// The finer level of `coarse` expanded (every inner coarse cell doubled both ways) with its border
// replicated.
Plane ExpandedPlane(const EdfPyramidGeometry& g, const Plane& coarse, int coarseLevel) {
    const int cw = g.width[coarseLevel], ch = g.height[coarseLevel];
    const int w = g.width[coarseLevel - 1], h = g.height[coarseLevel - 1];
    Plane fine(std::size_t(w) * h, 0);
    for (int y = 0; y < ch - 4; ++y)
        for (int x = 0; x < cw - 4; ++x)
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    fine[std::size_t(2 * y + 2 + dy) * w + 2 * x + 2 + dx] =
                        coarse[std::size_t(y + 2) * cw + x + 2];
    g.ReplicateBorders(fine.data(), coarseLevel - 1);
    return fine;
}

std::int32_t BinomialAt(const Plane& p, int w, int x, int y) {
    static const int kWeights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    std::int32_t sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            sum += kWeights[dy + 1][dx + 1] * p[std::size_t(y + dy) * w + x + dx];
    return sum / 16;
}

Plane SmoothedPlane(const EdfPyramidGeometry& g, const Plane& expanded, int fineLevel) {
    const int w = g.width[fineLevel], h = g.height[fineLevel];
    Plane s(expanded.size(), 0);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            s[std::size_t(y) * w + x] = BinomialAt(expanded, w, x, y);
    g.FillOuterRing(s.data(), fineLevel);
    return s;
}

std::vector<int> ShuffledRows(int first, int end, std::mt19937& random) {
    std::vector<int> rows(std::size_t(end - first));
    std::iota(rows.begin(), rows.end(), first);
    std::shuffle(rows.begin(), rows.end(), random);
    return rows;
}

} // namespace

TEST(EdfExpandedRows, EveryLevelMatchesThePlaneExpansion) {
    std::mt19937 random(7);
    bool sawRoundedX = false, sawRoundedY = false;
    const std::pair<int, int> frames[] = {{100, 60}, {537, 389}, {640, 480}, {2048, 1536}, {1000, 750}};
    for (const auto& [width, height] : frames) {
        const EdfFrameGeometry frame = MakeFrameGeometry(width, height);
        const EdfPyramidGeometry g =
            ComputePyramidGeometry(frame.paddedWidth, frame.paddedHeight, std::size_t(1) << 26);
        ASSERT_GT(g.levelCount, 0) << width << " x " << height;
        for (int coarseLevel = 1; coarseLevel <= g.levelCount + 1; ++coarseLevel) {
            const int fineLevel = coarseLevel - 1;
            sawRoundedX = sawRoundedX || g.roundedX[fineLevel];
            sawRoundedY = sawRoundedY || g.roundedY[fineLevel];
            const Plane coarse = RandomLevel(g, coarseLevel, random);
            const Plane expanded = ExpandedPlane(g, coarse, coarseLevel);
            const Plane smoothed = SmoothedPlane(g, expanded, fineLevel);
            const int w = g.width[fineLevel], h = g.height[fineLevel];
            const Plane level = RandomLevel(g, fineLevel, random);
            SCOPED_TRACE(::testing::Message() << width << " x " << height << ", level " << coarseLevel);

            EdfExpandedRows rows(g, coarse.data(), coarseLevel);
            ASSERT_EQ(rows.width(), w);
            ASSERT_EQ(rows.height(), h);
            for (const int y : ShuffledRows(0, h, random)) {
                const std::int32_t* got = rows.Smoothed(y);
                ASSERT_TRUE(std::equal(got, got + w, smoothed.begin() + std::ptrdiff_t(y) * w))
                    << "row " << y;
            }
            for (const bool squared : {false, true})
                for (const int y : ShuffledRows(1, h - 1, random)) {
                    std::vector<std::int32_t> row(level.begin() + std::ptrdiff_t(y) * w,
                                                  level.begin() + std::ptrdiff_t(y + 1) * w);
                    rows.SubtractSmoothed(y, row.data(), squared);
                    for (int x = 0; x < w; ++x) {
                        const std::int32_t before = level[std::size_t(y) * w + x];
                        const std::int32_t d = before - BinomialAt(expanded, w, x == 0 ? 1 : x, y);
                        const std::int32_t want = x == 0 || x == w - 1 ? before : squared ? d * d : d;
                        ASSERT_EQ(row[std::size_t(x)], want) << "row " << y << ", cell " << x;
                    }
                }
        }
    }
    // The rounded levels' extra column and row are where the expansion is easiest to get wrong.
    EXPECT_TRUE(sawRoundedX);
    EXPECT_TRUE(sawRoundedY);
}
