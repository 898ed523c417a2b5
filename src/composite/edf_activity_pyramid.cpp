#include "composite/edf_activity_pyramid.h"

#include "composite/edf_pyramid_expand.h"
#include "composite/edf_row_kernels.h"

#include <cstddef>

namespace {

void LoadGreyLevel(const std::uint32_t* frameCells, const EdfFrameGeometry& frame,
                   const EdfPyramidGeometry& pyramid, std::int32_t* level0, EdfWorkerPool& workers) {
    const int w0 = pyramid.width[0];
    workers.Run([&](int k, int N) {
        for (const int y : EdfRowsOfWorker(0, frame.paddedHeight, k, N)) {
            const std::uint32_t* src = frameCells + frame.cell(0, y);
            std::int32_t* dst = level0 + std::size_t(y + 2) * w0 + 2;
            EdfGreyRow(src, dst, frame.paddedWidth);
        }
    });
    pyramid.ReplicateBorders(level0, 0);
}

// Reduces level i into `next`, then turns level i into its activity.
void ActivityLevelStep(const EdfPyramidGeometry& pyramid, std::int32_t* level, int i, std::int32_t* next,
                       EdfWorkerPool& workers) {
    const int w = pyramid.width[i], h = pyramid.height[i];
    const int nextWidth = pyramid.width[i + 1], innerW = nextWidth - 4, innerH = pyramid.height[i + 1] - 4;
    workers.Run([&](int k, int N) {
        for (const int y : EdfRowsOfWorker(0, innerH, k, N)) {
            const std::int32_t* a = level + std::size_t(2 * y + 2) * w + 2;
            const std::int32_t* b = a + w;
            EdfReduceRow(a, b, next + std::size_t(y + 2) * nextWidth + 2, innerW);
        }
    });
    pyramid.ReplicateBorders(next, i + 1);
    workers.Run([&](int k, int N) {
        EdfExpandedRows expanded(pyramid, next, i + 1);
        for (const int y : EdfRowsOfWorker(1, h - 1, k, N))
            expanded.SubtractSmoothed(y, level + std::size_t(y) * w, true);
    });
    pyramid.FillOuterRing(level, i);
}

} // namespace

void BuildActivityPyramid(const std::uint32_t* frameCells, const EdfFrameGeometry& frame,
                          const EdfPyramidGeometry& pyramid, const EdfActivityPlanes& planes,
                          EdfWorkerPool& workers) {
    LoadGreyLevel(frameCells, frame, pyramid, planes.level0, workers);
    std::int32_t* packed = planes.packed;
    ActivityLevelStep(pyramid, planes.level0, 0, packed + pyramid.offset[1], workers);
    for (int i = 1; i <= pyramid.levelCount; ++i)
        ActivityLevelStep(pyramid, packed + pyramid.offset[i], i, packed + pyramid.offset[i + 1], workers);
}
