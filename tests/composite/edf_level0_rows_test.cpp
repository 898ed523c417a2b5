// Level 0 of a frame's activity and of a channel's detail, made a row at a time while the fusion
// reads them, against the levels made whole the plain way: the frame's grey (or channel) in a plane
// with its border replicated by the geometry, reduced (2 x 2 means, after a 5 x 5 box mean for the
// channel), expanded, smoothed, the (squared) difference, and the outer ring filled by the
// geometry. Frames of several sizes, so that rounded levels are among them.

#include "composite/edf_activity_pyramid.h"
#include "composite/edf_frame_geometry.h"
#include "composite/edf_laplacian_pyramid.h"
#include "composite/edf_level0_rows.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Plane = std::vector<std::int32_t>;

std::int32_t GreyOf(std::uint32_t cell) {
    return std::int32_t(((cell & 0xFF) + ((cell >> 8) & 0xFF) + ((cell >> 16) & 0xFF)) / 3);
}

// Level 0 in a plane: `valueOf` of every frame cell inside the replicated border.
template <typename ValueOf>
Plane Level0Plane(const std::vector<std::uint32_t>& cells, const EdfFrameGeometry& frame,
                  const EdfPyramidGeometry& g, const ValueOf& valueOf) {
    const int w = g.width[0];
    Plane level(g.cells(0), 0);
    for (int y = 0; y < frame.paddedHeight; ++y)
        for (int x = 0; x < frame.paddedWidth; ++x)
            level[std::size_t(y + 2) * w + x + 2] = valueOf(cells[frame.cell(x, y)]);
    g.ReplicateBorders(level.data(), 0);
    return level;
}

// `level` less the smoothing of level 1 (made from `reduceFrom` by 2 x 2 means) expanded, squared
// or not, with the outer ring filled.
Plane Level0Detail(const Plane& level, const Plane& reduceFrom, const EdfPyramidGeometry& g, bool squared) {
    const int w = g.width[0], h = g.height[0], w1 = g.width[1], h1 = g.height[1];
    Plane level1(g.cells(1), 0);
    for (int y = 0; y < h1 - 4; ++y)
        for (int x = 0; x < w1 - 4; ++x) {
            auto at = [&](int dx, int dy) {
                return reduceFrom[std::size_t(2 * y + 2 + dy) * w + 2 * x + 2 + dx];
            };
            level1[std::size_t(y + 2) * w1 + x + 2] = (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1)) / 4;
        }
    g.ReplicateBorders(level1.data(), 1);
    Plane expanded(g.cells(0), 0);
    for (int y = 0; y < h1 - 4; ++y)
        for (int x = 0; x < w1 - 4; ++x)
            for (int d = 0; d < 4; ++d)
                expanded[std::size_t(2 * y + 2 + d / 2) * w + 2 * x + 2 + d % 2] =
                    level1[std::size_t(y + 2) * w1 + x + 2];
    g.ReplicateBorders(expanded.data(), 0);
    Plane detail = level;
    static const int kWeights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            std::int32_t sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += kWeights[dy + 1][dx + 1] * expanded[std::size_t(y + dy) * w + x + dx];
            const std::int32_t d = level[std::size_t(y) * w + x] - sum / 16;
            detail[std::size_t(y) * w + x] = squared ? d * d : d;
        }
    g.FillOuterRing(detail.data(), 0);
    return detail;
}

// The 5 x 5 box mean (rounded) of every cell two or more cells inside the plane's edge; the others 0.
Plane BoxMean5(const Plane& level, const EdfPyramidGeometry& g) {
    const int w = g.width[0], h = g.height[0];
    Plane smoothed(level.size(), 0);
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            std::int32_t sum = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    sum += level[std::size_t(y + dy) * w + x + dx];
            smoothed[std::size_t(y) * w + x] = (sum + 12) / 25;
        }
    return smoothed;
}

template <typename Rows>
void ExpectRows(Rows& rows, const Plane& want, const EdfPyramidGeometry& g, const char* what) {
    const int w = g.width[0];
    for (int y = g.height[0] - 1; y >= 0; --y) {
        const std::int32_t* got = rows.Row(y);
        ASSERT_TRUE(std::equal(got, got + w, want.begin() + std::ptrdiff_t(y) * w)) << what << ", row " << y;
    }
}

} // namespace

TEST(EdfLevel0Rows, ActivityAndDetailRowsMatchTheWholeLevel) {
    std::mt19937 random(11);
    EdfWorkerPool workers;
    workers.Start(3);
    const std::pair<int, int> sizes[] = {{37, 23}, {100, 60}, {537, 389}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        const EdfFrameGeometry frame = MakeFrameGeometry(width, height);
        const EdfPyramidGeometry g =
            ComputePyramidGeometry(frame.paddedWidth, frame.paddedHeight, std::size_t(1) << 24);
        ASSERT_GT(g.levelCount, 0);
        std::vector<std::uint32_t> cells(frame.paddedCells());
        for (std::uint32_t& c : cells)
            c = random();
        Plane packed(std::size_t(g.sectionSize) * 3, 0);

        const Plane grey = Level0Plane(cells, frame, g, GreyOf);
        std::int32_t* greyLevel1 = packed.data() + 2 * std::size_t(g.sectionSize);
        BuildActivityPyramid(cells.data(), frame, g, {packed.data(), greyLevel1}, workers);
        EdfLevel0DetailRows activity(g, {cells.data(), &frame, EdfLevel0Values::Grey, greyLevel1, true});
        ExpectRows(activity, Level0Detail(grey, grey, g, true), g, "activity");

        for (int channel = 0; channel < 3; ++channel) {
            const int shift = 16 - 8 * channel;
            const Plane level = Level0Plane(
                cells, frame, g, [shift](std::uint32_t c) { return std::int32_t((c >> shift) & 0xFF) * 16; });
            BuildChannelPyramid(cells.data(), channel, frame, g, packed.data(), workers);
            const std::int32_t* gaussLevel1 = packed.data() + g.sectionSize + g.offset[1];
            EdfLevel0DetailRows detail(g,
                                       {cells.data(), &frame, EdfChannelValues(channel), gaussLevel1, false});
            ExpectRows(detail, Level0Detail(level, BoxMean5(level, g), g, false), g, "detail");
        }
    }
}
