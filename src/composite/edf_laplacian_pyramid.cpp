#include "composite/edf_laplacian_pyramid.h"

#include "composite/edf_pyramid_expand.h"
#include "composite/edf_row_kernels.h"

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

// Sums the five rows around each row per column first and then five of those column sums: the same
// sums with a fifth of the additions.
void BoxSmooth5x5(const std::int32_t* src, std::int32_t* dst, int w, int h, EdfWorkerPool& workers) {
    workers.Run(
        [&](int k, int N) {
            std::vector<std::int32_t> columns(static_cast<std::size_t>(w));
            std::int32_t* column = columns.data();
            for (const int y : EdfRowsOfWorker(2, h - 2, k, N)) {
                EdfColumnSums5(src + std::size_t(y - 2) * w, w, column);
                EdfBoxMeanRow5(column, dst + std::size_t(y) * w, w);
            }
        },
        h <= kOneWorkerMaxHeight ? EdfWorkerPool::Spread::OneWorker : EdfWorkerPool::Spread::AllWorkers);
}

// Reduces level i into `detailNext` and `gaussNext` (the same values), then leaves level i's detail.
void ChannelLevelStep(const EdfPyramidGeometry& pyramid, std::int32_t* level, int i, std::int32_t* detailNext,
                      std::int32_t* gaussNext, std::int32_t* scratch, EdfWorkerPool& workers) {
    const int w = pyramid.width[i], h = pyramid.height[i];
    const int nextWidth = pyramid.width[i + 1], innerW = nextWidth - 4, innerH = pyramid.height[i + 1] - 4;
    BoxSmooth5x5(level, scratch, w, h, workers);
    workers.Run([&](int k, int N) {
        for (const int y : EdfRowsOfWorker(0, innerH, k, N)) {
            const std::int32_t* a = scratch + std::size_t(2 * y + 2) * w + 2;
            const std::int32_t* b = a + w;
            std::int32_t* da = detailNext + std::size_t(y + 2) * nextWidth + 2;
            std::int32_t* db = gaussNext + std::size_t(y + 2) * nextWidth + 2;
            EdfReduceRow(a, b, da, innerW);
            std::memcpy(db, da, std::size_t(innerW) * sizeof(std::int32_t));
        }
    });
    pyramid.ReplicateBorders(detailNext, i + 1);
    pyramid.ReplicateBorders(gaussNext, i + 1);
    ExpandLevel(pyramid, detailNext, i + 1, scratch, workers);
    workers.Run([&](int k, int N) {
        for (const int y : EdfRowsOfWorker(1, h - 1, k, N))
            EdfDetailRow(scratch, w, y, level, false);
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
                     planes.scratch, workers);
    for (int i = 1; i <= pyramid.levelCount; ++i)
        ChannelLevelStep(pyramid, detail + pyramid.offset[i], i, detail + pyramid.offset[i + 1],
                         gauss + pyramid.offset[i + 1], planes.scratch, workers);
}
