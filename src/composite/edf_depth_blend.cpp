/*
 * Turns the depth plane into the composite in a single parallel pass. BlendByDepth leases the
 * depth, result and frame planes and returns before writing anything if a lease fails or the step
 * has stopped. BlendCellsByDepth then handles one worker's range of cells; it reads the shared
 * planes and writes only its own part of the result.
 */
#include "composite/edf_depth_blend.h"

#include "composite/edf_cells.h"
#include "composite/edf_worker_pool.h"

#include <deque>
#include <vector>

void BlendCellsByDepth(const std::uint32_t* depth, const std::uint32_t* const* frames, int frameCount,
                       std::uint32_t* result, std::size_t first, std::size_t end) {
    for (std::size_t e = first; e < end; ++e) {
        const std::uint32_t d = depth[e];
        if ((d & kDepthUnknown) != 0) {
            result[e] = kStateNoValue << 24;
            continue;
        }
        const int index = int((d >> 8) & 0xFF);
        if (index >= frameCount)
            continue;
        const std::uint32_t frame = frames[index][e];
        if (index == frameCount - 1) {
            result[e] = frame;
            continue;
        }
        const std::uint32_t next = frames[index + 1][e];
        // The two weights add up to 255, so a channel stays within 8 bits and t = 255 gives the
        // next frame alone. Depth 0x0240 has index 2 and t = 64: channels 100 and 200 give (100 x
        // 191 + 200 x 64) / 255 = 125.
        const std::uint32_t t = d & 0xFF;
        std::uint32_t v = kStateFrame << 24;
        for (int shift = 0; shift <= 16; shift += 8)
            v |= ((((frame >> shift) & 0xFF) * (255 - t) + ((next >> shift) & 0xFF) * t) / 255) << shift;
        result[e] = v;
    }
}

void BlendByDepth(const EdfStepContext& step, int frameCount) {
    const EdfPlaneLease depth(step.planes, kPlaneDepth);
    const EdfPlaneLease result(step.planes, kPlaneResult);
    if (!depth || !result || !step.running())
        return;
    // One pass over the cells with every frame at hand: each cell reads the depth plane once and only
    // the two frames its depth names.
    std::deque<EdfPlaneLease> leases;
    std::vector<const std::uint32_t*> frames;
    for (int i = 0; i < frameCount; ++i) {
        leases.emplace_back(step.planes, i);
        if (!leases.back())
            return;
        frames.push_back(leases.back().cells());
    }
    step.workers.Run([&](int k, int n) {
        const auto [begin, end] = EdfCellsOfWorker(step.frame.paddedCells(), k, n);
        BlendCellsByDepth(depth.cells(), frames.data(), frameCount, result.cells(), begin, end);
    });
}
