#include "composite/edf_depth_map.h"

#include "composite/edf_cells.h"
#include "composite/edf_fusion_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Work planes of the depth map.
constexpr int kFirstVote = kPlaneScratch0; // three planes: red, green, blue
constexpr int kFusedCopy = kPlaneScratch0 + 3;

// Passes decisions down from level `levels` - 1 to level 1 in the copy of the packed fusion state.
void PassDecisionsDown(const EdfPyramidGeometry& pyramid, std::int32_t* fused, int levels, int threshold) {
    std::int32_t* coefficient = fused;
    std::int32_t* decision = fused + 2 * pyramid.sectionSize;
    int levelThreshold = threshold * (levels - 1);
    for (int i = levels - 1; i >= 2; --i, levelThreshold -= threshold) {
        const int coarseWidth = pyramid.width[i], fineWidth = pyramid.width[i - 1];
        for (int y = 0; y < pyramid.height[i - 1] - 4; ++y)
            for (int x = 0; x < fineWidth - 4; ++x) {
                const std::size_t coarseCell =
                    std::size_t(pyramid.offset[i]) + std::size_t(y / 2 + 2) * coarseWidth + x / 2 + 2;
                const std::size_t fineCell =
                    std::size_t(pyramid.offset[i - 1]) + std::size_t(y + 2) * fineWidth + x + 2;
                if (std::abs(coefficient[coarseCell]) <= levelThreshold ||
                    !EdfDecisionSet(decision[coarseCell]))
                    continue;
                if (std::abs(coefficient[fineCell]) < std::abs(coefficient[coarseCell])) {
                    decision[fineCell] = decision[coarseCell];
                    if (i - 1 > 1)
                        coefficient[fineCell] = coefficient[coarseCell];
                }
            }
    }
}

// One channel's vote: level 0's own decisions where strong, else level 1's where stronger.
void ChannelVote(const EdfFrameGeometry& frame, const EdfPyramidGeometry& pyramid,
                 const EdfFusionChannel& state, const std::int32_t* fused, int threshold,
                 std::int32_t* vote) {
    const std::int32_t* best0 = state.resultLevel0;
    const std::int32_t* decision0 = state.decisionLevel0;
    for (std::size_t cell = 0; cell < pyramid.cells(0); ++cell)
        vote[cell] = std::abs(best0[cell]) > 2 * threshold ? decision0[cell] : 0;
    const std::int32_t* coefficient = fused;
    const std::int32_t* decision = fused + 2 * pyramid.sectionSize;
    const int w0 = pyramid.width[0], w1 = pyramid.width[1];
    for (int y = 0; y < frame.paddedHeight; ++y)
        for (int x = 0; x < frame.paddedWidth; ++x) {
            const std::size_t levelOneCell =
                std::size_t(pyramid.offset[1]) + std::size_t(y / 2 + 2) * w1 + x / 2 + 2;
            const std::size_t cell = std::size_t(y + 2) * w0 + x + 2;
            if (std::abs(coefficient[levelOneCell]) > threshold && EdfDecisionSet(decision[levelOneCell]) &&
                std::abs(best0[cell]) < std::abs(coefficient[levelOneCell]))
                vote[cell] = decision[levelOneCell];
        }
}

void VoteDepth(const EdfStepContext& step, const EdfPyramidGeometry& pyramid) {
    std::uint32_t* depth = step.planes.Acquire(kPlaneDepth);
    const EdfPlanePool& planes = step.planes;
    const std::int32_t* votes[3] = {planes.BoundSigned(kFirstVote), planes.BoundSigned(kFirstVote + 1),
                                    planes.BoundSigned(kFirstVote + 2)};
    if (depth != nullptr && votes[0] != nullptr && votes[1] != nullptr && votes[2] != nullptr) {
        const int w0 = pyramid.width[0];
        auto agree = [](std::int32_t a, std::int32_t b) {
            return EdfDecisionSet(a) && EdfDecisionSet(b) && EdfDecisionFrame(a) == EdfDecisionFrame(b);
        };
        const EdfFrameGeometry& frame = step.frame;
        for (int y = 0; y < frame.paddedHeight; ++y)
            for (int x = 0; x < frame.paddedWidth; ++x) {
                const std::size_t e = std::size_t(y + 2) * w0 + x + 2;
                const std::int32_t r = votes[0][e], g = votes[1][e], b = votes[2][e];
                std::uint32_t d = kDepthUnknown;
                if (agree(r, g))
                    d = std::uint32_t(EdfDecisionFrame(r)) * 256 | kDepthValid;
                else if (agree(g, b))
                    d = std::uint32_t(EdfDecisionFrame(g)) * 256 | kDepthValid;
                else if (agree(r, b))
                    d = std::uint32_t(EdfDecisionFrame(r)) * 256 | kDepthValid;
                depth[frame.cell(x, y)] = d;
            }
    }
    step.planes.ReleaseKept(kPlaneDepth);
}

} // namespace

void BuildDepthMap(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int levels, int threshold) {
    levels = std::max(levels, 3);
    levels = std::min(levels, pyramid.levelCount + 1);
    std::vector<int> ids = EdfPlaneRange(kFirstVote, kFusedCopy);
    for (int id : EdfPlaneRange(kPlaneLevel0Result, kPlaneLevel0Decision + 2))
        ids.push_back(id);
    const EdfPlanePins pins(step.planes, ids);
    if (!pins.complete())
        return;
    std::int32_t* fused = step.planes.BoundSigned(kFusedCopy);
    for (int c = 0; c < 3; ++c) {
        const EdfFusionChannel state =
            FusionChannelPlanes(step.planes, c, EdfFusionRule::MaximumWithDecisions);
        std::memcpy(fused, state.resultPacked, std::size_t(pyramid.sectionSize) * 3 * 4);
        PassDecisionsDown(pyramid, fused, levels, threshold);
        ChannelVote(step.frame, pyramid, state, fused, threshold, step.planes.BoundSigned(kFirstVote + c));
    }
    VoteDepth(step, pyramid);
}
