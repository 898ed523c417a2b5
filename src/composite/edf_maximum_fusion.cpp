#include "composite/edf_maximum_fusion.h"

#include "composite/edf_pyramid_expand.h"
#include "composite/edf_row_kernels.h"

#include <cstdlib>
#include <cstring>

namespace {

void Select(const EdfFusionLevel& level, std::int32_t record, bool firstFrame, bool updateActivity, int k,
            int N) {
    for (const int y : EdfRowsOfWorker(0, level.rows, k, N)) {
        const std::size_t e = level.first + std::size_t(y) * std::size_t(level.width);
        const EdfSelectRow row{level.coefficient + e, level.activity + e, level.result + e,
                               level.activityState + e, level.choice != nullptr ? level.choice + e : nullptr};
        EdfSelectMaximumRow(row, std::size_t(level.width), record, firstFrame, updateActivity);
    }
}

} // namespace

void SelectMaximumCoefficients(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state, int frame,
                               const EdfChannelPyramids& source, bool storeActivity, EdfWorkerPool& workers) {
    const std::int32_t record = EdfDecision(frame);
    const bool firstFrame = frame == 0;
    ForEachFusionLevel(pyramid, state, source, workers, [&](const EdfFusionLevel& level, int k, int N) {
        Select(level, record, firstFrame, storeActivity, k, N);
    });
}

void CollapseMaximumChannel(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state,
                            const EdfCollapsePlanes& planes, const EdfPyramidOptions& options,
                            EdfWorkerPool& workers) {
    const int coarsest = pyramid.levelCount, section = pyramid.sectionSize;
    std::int32_t* packed = planes.packed;
    // The channel may come out over the state's level 0 itself.
    if (planes.out != state.resultLevel0)
        std::memcpy(planes.out, state.resultLevel0, pyramid.cells(0) * 4);
    std::memcpy(packed, state.resultPacked, std::size_t(section) * 3 * 4);
    const int detailGain = options.detailGainPercent, backgroundGain = options.backgroundGainPercent;
    {
        // The coarsest level is the background itself (see the weighted collapse).
        std::int32_t* top = packed + pyramid.offset[coarsest];
        const std::int32_t* gauss = packed + section + pyramid.offset[coarsest];
        for (int e = 0; e < pyramid.width[coarsest] * pyramid.height[coarsest]; ++e)
            top[e] = gauss[e] * backgroundGain / 100;
    }
    for (int level = coarsest; level >= 2; --level) {
        ExpandSmoothed(pyramid, packed + pyramid.offset[level], level, planes.expanded, planes.smoothed,
                       workers);
        const int levelBackgroundGain =
            std::abs(level - coarsest) >= 4
                ? 100 + (backgroundGain - 100) * level * level / (coarsest * coarsest)
                : 100;
        const int levelDetailGain = EdfDetailGain(detailGain, level);
        std::int32_t* fine = packed + pyramid.offset[level - 1];
        const std::int32_t* smoothed = planes.smoothed;
        const int w = pyramid.width[level - 1], h = pyramid.height[level - 1];
        workers.Run([&](int k, int N) {
            for (const int y : EdfRowsOfWorker(0, h, k, N))
                for (int e = y * w; e < (y + 1) * w; ++e)
                    fine[e] = levelBackgroundGain * smoothed[e] / 100 + levelDetailGain * fine[e] / 100;
        });
    }
    ExpandSmoothed(pyramid, packed + pyramid.offset[1], 1, planes.expanded, planes.smoothed, workers);
    const int finestDetailGain = EdfDetailGain(detailGain, 1);
    std::int32_t* out = planes.out;
    const std::int32_t* smoothed = planes.smoothed;
    const int w = pyramid.width[0], h = pyramid.height[0];
    workers.Run([&](int k, int N) {
        for (const int y : EdfRowsOfWorker(0, h, k, N))
            for (int e = y * w; e < (y + 1) * w; ++e)
                out[e] = finestDetailGain * out[e] / 100 + smoothed[e];
    });
}
