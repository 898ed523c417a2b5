#include "composite/edf_pyramid_expand.h"

#include "composite/edf_row_kernels.h"

void ExpandLevel(const EdfPyramidGeometry& pyramid, const std::int32_t* coarse, int coarseLevel,
                 std::int32_t* fine, EdfWorkerPool& workers) {
    const int coarseWidth = pyramid.width[coarseLevel], fineWidth = pyramid.width[coarseLevel - 1];
    const int innerW = coarseWidth - 4, innerH = pyramid.height[coarseLevel] - 4;
    workers.Run([&](int k, int N) {
        for (const int y : EdfRowsOfWorker(0, innerH, k, N)) {
            const std::int32_t* src = coarse + std::size_t(y + 2) * coarseWidth + 2;
            std::int32_t* d0 = fine + std::size_t(2 * y + 2) * fineWidth + 2;
            EdfExpandRow(src, d0, d0 + fineWidth, innerW);
        }
    });
    pyramid.ReplicateBorders(fine, coarseLevel - 1);
}

void ExpandSmoothed(const EdfPyramidGeometry& pyramid, const std::int32_t* coarse, int coarseLevel,
                    std::int32_t* expanded, std::int32_t* smoothed, EdfWorkerPool& workers) {
    ExpandLevel(pyramid, coarse, coarseLevel, expanded, workers);
    const int w = pyramid.width[coarseLevel - 1], h = pyramid.height[coarseLevel - 1];
    workers.Run([&](int k, int N) {
        for (const int y : EdfRowsOfWorker(1, h - 1, k, N))
            EdfBinomialRow(expanded, w, y, smoothed);
    });
    pyramid.FillOuterRing(smoothed, coarseLevel - 1);
}
