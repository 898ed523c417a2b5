#include "composite/edf_activity_pyramid.h"

#include "composite/edf_pyramid_expand.h"
#include "composite/edf_row_kernels.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Level 1 of the grey pyramid: 2 x 2 means of the frame's grey cells, which level 0's inner cells
// are, made two grey rows at a time.
void ReduceGreyLevel0(const std::uint32_t* frameCells, const EdfFrameGeometry& frame,
                      const EdfPyramidGeometry& pyramid, std::int32_t* level1, EdfWorkerPool& workers) {
    const int w1 = pyramid.width[1], innerW = w1 - 4, innerH = pyramid.height[1] - 4;
    workers.Run([&](int k, int N) {
        std::vector<std::int32_t> rows(std::size_t(frame.paddedWidth) * 2);
        std::int32_t* upper = rows.data();
        std::int32_t* lower = upper + frame.paddedWidth;
        for (const int y : EdfRowsOfWorker(0, innerH, k, N)) {
            EdfGreyRow(frameCells + frame.cell(0, 2 * y), upper, frame.paddedWidth);
            EdfGreyRow(frameCells + frame.cell(0, 2 * y + 1), lower, frame.paddedWidth);
            EdfReduceRow(upper, lower, level1 + std::size_t(y + 2) * w1 + 2, innerW);
        }
    });
    pyramid.ReplicateBorders(level1, 1);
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
    std::int32_t* packed = planes.packed;
    std::int32_t* level1 = packed + pyramid.offset[1];
    ReduceGreyLevel0(frameCells, frame, pyramid, level1, workers);
    // Level 1 turns into its activity below; level 0's activity is made from its grey later.
    std::memcpy(planes.greyLevel1, level1, pyramid.cells(1) * sizeof(std::int32_t));
    for (int i = 1; i <= pyramid.levelCount; ++i)
        ActivityLevelStep(pyramid, packed + pyramid.offset[i], i, packed + pyramid.offset[i + 1], workers);
}
