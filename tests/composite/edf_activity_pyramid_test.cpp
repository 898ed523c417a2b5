// Level 0 of a frame's activity, made a row at a time while the fusion reads it, against the level
// made whole the plain way: the frame's grey in a plane with its border replicated by the geometry,
// reduced by 2 x 2 means, expanded, smoothed, the squared difference, and the outer ring filled by
// the geometry. Frames of several sizes, so that rounded levels are among them.

#include "composite/edf_activity_pyramid.h"
#include "composite/edf_frame_geometry.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Plane = std::vector<std::int32_t>;

// Mean of the three low bytes, rounded down; the top byte takes no part. 0x00FF8000 gives (0 + 128
// + 255) / 3 = 127.
std::int32_t GreyOf(std::uint32_t cell) {
    return std::int32_t(((cell & 0xFF) + ((cell >> 8) & 0xFF) + ((cell >> 16) & 0xFF)) / 3);
}

// The reference the rows are compared with. Planes carry a border two cells wide on every side,
// hence the + 2 in the indexes and the - 4 in the loop ends.
Plane ActivityLevel0(const std::vector<std::uint32_t>& cells, const EdfFrameGeometry& frame,
                     const EdfPyramidGeometry& g) {
    const int w = g.width[0], h = g.height[0], w1 = g.width[1], h1 = g.height[1];
    Plane grey(g.cells(0), 0);
    for (int y = 0; y < frame.paddedHeight; ++y)
        for (int x = 0; x < frame.paddedWidth; ++x)
            grey[std::size_t(y + 2) * w + x + 2] = GreyOf(cells[frame.cell(x, y)]);
    g.ReplicateBorders(grey.data(), 0);
    Plane level1(g.cells(1), 0);
    for (int y = 0; y < h1 - 4; ++y)
        for (int x = 0; x < w1 - 4; ++x) {
            // The four level 0 cells that one level 1 cell stands for; their mean is rounded down.
            auto at = [&](int dx, int dy) { return grey[std::size_t(2 * y + 2 + dy) * w + 2 * x + 2 + dx]; };
            level1[std::size_t(y + 2) * w1 + x + 2] = (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1)) / 4;
        }
    g.ReplicateBorders(level1.data(), 1);
    Plane expanded(g.cells(0), 0);
    for (int y = 0; y < h1 - 4; ++y)
        for (int x = 0; x < w1 - 4; ++x)
            for (int d = 0; d < 4; ++d)
                expanded[std::size_t(2 * y + 2 + d / 2) * w + 2 * x + 2 + d % 2] =
                    level1[std::size_t(y + 2) * w1 + x + 2];
    // The smoothing below reads one cell to each side and so reaches into the border, which would
    // still be zero without this.
    g.ReplicateBorders(expanded.data(), 0);
    Plane activity = grey;
    static const int kWeights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            std::int32_t sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += kWeights[dy + 1][dx + 1] * expanded[std::size_t(y + dy) * w + x + dx];
            // The weights add up to 16. Grey 100 over a smoothed 97 gives an activity of 9.
            const std::int32_t d = grey[std::size_t(y) * w + x] - sum / 16;
            activity[std::size_t(y) * w + x] = d * d;
        }
    // The outermost cells have no full 3 x 3 neighbourhood, so the loop left the plain grey in
    // them.
    g.FillOuterRing(activity.data(), 0);
    return activity;
}

} // namespace

TEST(EdfActivityRows, RowsMatchTheWholeLevel) {
    std::mt19937 random(11);
    EdfWorkerPool workers;
    workers.Start(3);
    const std::pair<int, int> sizes[] = {{37, 23}, {100, 60}, {537, 389}};
    for (const auto& [width, height] : sizes) {
        const EdfFrameGeometry frame = MakeFrameGeometry(width, height);
        const EdfPyramidGeometry g =
            ComputePyramidGeometry(frame.paddedWidth, frame.paddedHeight, std::size_t(1) << 24);
        ASSERT_GT(g.levelCount, 0);
        std::vector<std::uint32_t> cells(frame.paddedCells());
        for (std::uint32_t& c : cells)
            c = random();
        const Plane want = ActivityLevel0(cells, frame, g);

        Plane packed(std::size_t(g.sectionSize) * 3, 0);
        // The third of three sections, which starts out as zeros. Its contents come from the build
        // below, so the build has to run before a row is asked for.
        std::int32_t* greyLevel1 = packed.data() + 2 * std::size_t(g.sectionSize);
        BuildActivityPyramid(cells.data(), frame, g, {packed.data(), greyLevel1}, workers);
        // Works from the cells, the frame and the level 1 greys by pointer, so these must stay
        // alive and unchanged while rows are read.
        EdfActivityRows rows(g, {cells.data(), &frame, greyLevel1});
        const int w = g.width[0];
        // Asked for from the last row to the first, and compared right away, before the next call
        // can reuse the memory behind the pointer.
        for (int y = g.height[0] - 1; y >= 0; --y) {
            const std::int32_t* got = rows.Row(y);
            ASSERT_TRUE(std::equal(got, got + w, want.begin() + std::ptrdiff_t(y) * w))
                << width << " x " << height << ", row " << y;
        }
    }
}
