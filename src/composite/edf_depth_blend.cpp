#include "composite/edf_depth_blend.h"

#include "composite/edf_cells.h"
#include "composite/edf_worker_pool.h"

void BlendFrameByDepth(const std::uint32_t* depth, const std::uint32_t* frame, const std::uint32_t* next,
                       int index, std::uint32_t* result, std::size_t cells) {
    for (std::size_t e = 0; e < cells; ++e) {
        const std::uint32_t d = depth[e];
        if ((d & kDepthUnknown) != 0) {
            result[e] = kStateNoValue << 24;
            continue;
        }
        if (int((d >> 8) & 0xFF) != index)
            continue;
        if (next == nullptr) {
            result[e] = frame[e];
            continue;
        }
        const std::uint32_t t = d & 0xFF;
        std::uint32_t v = kStateFrame << 24;
        for (int shift = 0; shift <= 16; shift += 8)
            v |= ((((frame[e] >> shift) & 0xFF) * (255 - t) + ((next[e] >> shift) & 0xFF) * t) / 255)
                 << shift;
        result[e] = v;
    }
}

void BlendByDepth(const EdfStepContext& step, int frameCount) {
    const EdfPlaneLease depth(step.planes, kPlaneDepth);
    const EdfPlaneLease result(step.planes, kPlaneResult);
    for (int i = 0; i < frameCount && depth && result && step.running(); ++i) {
        const bool last = i == frameCount - 1;
        const std::uint32_t* frame = step.planes.Acquire(i);
        const std::uint32_t* next = last ? nullptr : step.planes.Acquire(i + 1);
        if (frame != nullptr && (last || next != nullptr))
            step.workers.Run([&](int k, int n) {
                // Each worker blends its own run of cells.
                const auto [begin, end] = EdfCellsOfWorker(step.frame.paddedCells(), k, n);
                BlendFrameByDepth(depth.cells() + begin, frame + begin, next ? next + begin : nullptr, i,
                                  result.cells() + begin, end - begin);
            });
        step.planes.ReleaseKept(i);
        if (!last)
            step.planes.ReleaseKept(i + 1);
    }
}
