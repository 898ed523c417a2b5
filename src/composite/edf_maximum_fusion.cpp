/*
 * Fuses frames by keeping the winning coefficient of each cell, then rebuilds a channel from what
 * was kept. Selection runs once per frame and channel over the levels ForEachFusionLevel supplies,
 * with each level's rows split among the workers. Collapse runs after the last frame and goes from
 * the coarsest level to level 0, each step reading the level the step before it finished. It works
 * in 32-bit integers, and each division by 100 truncates.
 */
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
        // A level without decisions has a null choice, which must stay null for the kernel and so
        // gets no offset.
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
    // The channel may come out over the state's level 0 itself, and be rebuilt in its packed levels.
    if (planes.out != state.resultLevel0)
        std::memcpy(planes.out, state.resultLevel0, pyramid.cells(0) * 4);
    // All three sections are copied because the Gaussian is read from the second while the first
    // is overwritten. With equal pointers the collapse consumes the state's own details, so it
    // can't be repeated from that state.
    if (packed != state.resultPacked)
        std::memcpy(packed, state.resultPacked, std::size_t(section) * 3 * 4);
    const int detailGain = options.detailGainPercent, backgroundGain = options.backgroundGainPercent;
    {
        // The coarsest level is the background itself (see the weighted collapse).
        std::int32_t* top = packed + pyramid.offset[coarsest];
        const std::int32_t* gauss = packed + section + pyramid.offset[coarsest];
        for (int e = 0; e < pyramid.width[coarsest] * pyramid.height[coarsest]; ++e)
            top[e] = gauss[e] * backgroundGain / 100;
    }
    // Coarse to fine is required: `coarse` must already hold its finished sum before it is
    // expanded into `fine`. Within a level the workers write separate rows of `fine` and only read
    // `coarse`.
    for (int level = coarsest; level >= 2; --level) {
        // The background gain reaches only levels at least four below the coarsest, and fades with
        // the square of the level. With coarsest 8 and a gain of 120, levels 8 to 5 use 100, level
        // 4 uses 100 + 20 * 16 / 64 = 105, and level 2 uses 101.
        const int levelBackgroundGain =
            std::abs(level - coarsest) >= 4
                ? 100 + (backgroundGain - 100) * level * level / (coarsest * coarsest)
                : 100;
        const int levelDetailGain = EdfDetailGain(detailGain, level);
        std::int32_t* fine = packed + pyramid.offset[level - 1];
        const std::int32_t* coarse = packed + pyramid.offset[level];
        workers.Run([&](int k, int N) {
            EdfExpandedRows expanded(pyramid, coarse, level);
            const int w = expanded.width();
            for (const int y : EdfRowsOfWorker(0, expanded.height(), k, N)) {
                const std::int32_t* smoothed = expanded.Smoothed(y);
                std::int32_t* row = fine + std::size_t(y) * w;
                // row[x] still holds the detail of level - 1 here, yet its gain was looked up with
                // `level`.
                for (int x = 0; x < w; ++x)
                    row[x] = levelBackgroundGain * smoothed[x] / 100 + levelDetailGain * row[x] / 100;
            }
        });
    }
    // Level 0 lies in its own plane, outside the packed levels, so its step is separate. It takes
    // no background gain.
    const int finestDetailGain = EdfDetailGain(detailGain, 1);
    std::int32_t* out = planes.out;
    const std::int32_t* levelOne = packed + pyramid.offset[1];
    workers.Run([&](int k, int N) {
        EdfExpandedRows expanded(pyramid, levelOne, 1);
        const int w = expanded.width();
        for (const int y : EdfRowsOfWorker(0, expanded.height(), k, N)) {
            const std::int32_t* smoothed = expanded.Smoothed(y);
            std::int32_t* row = out + std::size_t(y) * w;
            for (int x = 0; x < w; ++x)
                row[x] = finestDetailGain * row[x] / 100 + smoothed[x];
        }
    });
}
