#include "composite/edf_laplacian_pyramid.h"

#include "composite/edf_pyramid_expand.h"
#include "composite/edf_row_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Levels taller than this spread their box filter over every worker.
constexpr int kOneWorkerMaxHeight = 128;

void LoadChannelLevel(const std::uint32_t* frameCells, int channel, const EdfFrameGeometry& frame,
                      const EdfPyramidGeometry& pyramid, std::int32_t* level0, EdfWorkerPool& workers) {
    const int shift = 16 - 8 * channel; // red, green, blue
    const int w0 = pyramid.width[0];
    workers.Run([&](int k, int N) {
        for (const int y : EdfRowsOfWorker(0, frame.paddedHeight, k, N)) {
            const std::uint32_t* src = frameCells + frame.cell(0, y);
            std::int32_t* dst = level0 + std::size_t(y + 2) * w0 + 2;
            EdfChannelRow(src, shift, dst, frame.paddedWidth);
        }
    });
    pyramid.ReplicateBorders(level0, 0);
}

// The level smoothed with a 5 x 5 box filter (the five rows around each row summed per column
// first, then five of those column sums: the same sums with a fifth of the additions) and reduced
// by 2 x 2 means into `detailNext` and `gaussNext` (the same values), two smoothed rows at a time.
// A rounded next level's last inner row and column are left to ReplicateBorders, which replaces them.
void SmoothAndReduce(const EdfPyramidGeometry& pyramid, const std::int32_t* level, int i,
                     std::int32_t* detailNext, std::int32_t* gaussNext, EdfWorkerPool& workers) {
    const int w = pyramid.width[i], h = pyramid.height[i];
    const int nextWidth = pyramid.width[i + 1], innerW = nextWidth - 4;
    // Rows 2 .. h - 3 are smoothed; each next row takes two of them.
    const int rows = std::min(pyramid.height[i + 1] - 4, (h - 4) / 2);
    workers.Run(
        [&](int k, int N) {
            // The smoothed rows' last two cells are read for a rounded next level's last column only.
            std::vector<std::int32_t> buffers(std::size_t(w) * 3, 0);
            std::int32_t* column = buffers.data();
            std::int32_t* upper = column + w;
            std::int32_t* lower = upper + w;
            for (const int y : EdfRowsOfWorker(0, rows, k, N)) {
                EdfColumnSums5(level + std::size_t(2 * y) * w, w, column);
                EdfBoxMeanRow5(column, upper, w);
                EdfColumnSums5(level + std::size_t(2 * y + 1) * w, w, column);
                EdfBoxMeanRow5(column, lower, w);
                std::int32_t* da = detailNext + std::size_t(y + 2) * nextWidth + 2;
                EdfReduceRow(upper + 2, lower + 2, da, innerW);
                std::memcpy(gaussNext + std::size_t(y + 2) * nextWidth + 2, da,
                            std::size_t(innerW) * sizeof(std::int32_t));
            }
        },
        h <= kOneWorkerMaxHeight ? EdfWorkerPool::Spread::OneWorker : EdfWorkerPool::Spread::AllWorkers);
}

// Reduces level i into `detailNext` and `gaussNext` (the same values), then leaves level i's detail.
void ChannelLevelStep(const EdfPyramidGeometry& pyramid, std::int32_t* level, int i, std::int32_t* detailNext,
                      std::int32_t* gaussNext, EdfWorkerPool& workers) {
    const int w = pyramid.width[i], h = pyramid.height[i];
    SmoothAndReduce(pyramid, level, i, detailNext, gaussNext, workers);
    pyramid.ReplicateBorders(detailNext, i + 1);
    pyramid.ReplicateBorders(gaussNext, i + 1);
    workers.Run([&](int k, int N) {
        EdfExpandedRows expanded(pyramid, detailNext, i + 1);
        for (const int y : EdfRowsOfWorker(1, h - 1, k, N))
            expanded.SubtractSmoothed(y, level + std::size_t(y) * w, false);
    });
    pyramid.FillOuterRing(level, i);
}

} // namespace

void BuildChannelPyramid(const std::uint32_t* frameCells, int channel, const EdfFrameGeometry& frame,
                         const EdfPyramidGeometry& pyramid, const EdfChannelPyramidPlanes& planes,
                         EdfWorkerPool& workers) {
    LoadChannelLevel(frameCells, channel, frame, pyramid, planes.level0, workers);
    std::int32_t* detail = planes.packed;
    std::int32_t* gauss = planes.packed + pyramid.sectionSize;
    ChannelLevelStep(pyramid, planes.level0, 0, detail + pyramid.offset[1], gauss + pyramid.offset[1],
                     workers);
    for (int i = 1; i <= pyramid.levelCount; ++i)
        ChannelLevelStep(pyramid, detail + pyramid.offset[i], i, detail + pyramid.offset[i + 1],
                         gauss + pyramid.offset[i + 1], workers);
}
