#include "composite/edf_channel_fusion.h"

#include "composite/edf_frame_pyramids.h"
#include "composite/edf_huge_page_range.h"
#include "composite/edf_maximum_fusion.h"
#include "composite/edf_weighted_fusion.h"

#include <algorithm>
#include <cstring>

namespace {

// Shared out among the workers: a channel's state is several planes, first touched here (their
// pages committed at once). Only the cells the state uses, level 0 or three packed sections: the
// rest of a plane (its share of a two-frame job's peak, a quarter of a megabyte over the state)
// stays untouched.
void ClearPlanes(EdfPlanePool& planes, const EdfPyramidGeometry& pyramid, const std::vector<int>& ids,
                 EdfWorkerPool& workers) {
    const std::size_t used =
        std::min(planes.cellsPerPlane(), std::max(pyramid.cells(0), std::size_t(pyramid.sectionSize) * 3));
    workers.Run([&](int k, int n) {
        const auto [first, end] = EdfCellsOfWorker(used, k, n);
        for (int id : ids) {
            EdfCommitPages(planes.Bound(id) + first, (end - first) * 4);
            std::memset(planes.Bound(id) + first, 0, (end - first) * 4);
        }
    });
}

void DiscardPlanes(EdfPlanePool& planes, const std::vector<int>& ids) {
    for (int id : ids)
        planes.Discard(id);
}

// The state's planes (pinned), its packed activity in the spare section of the frame's activity plane.
EdfFusionChannel OneChannelState(const EdfStepContext& step, const EdfPyramidGeometry& pyramid,
                                 EdfFusionRule rule) {
    EdfFusionChannel state = FusionChannelPlanes(step.planes, 0, rule);
    state.activityPacked = EdfSpareActivitySection(step.planes, pyramid);
    return state;
}

// Every frame's pyramid of `channel` into the state; false when stopped or short of a plane.
bool FuseFrames(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frames, int channel,
                EdfFusionRule rule, const std::vector<int>& framePlanes, const EdfFusionProgress& progress) {
    const EdfFusionChannel state = OneChannelState(step, pyramid, rule);
    for (int frame = 0; frame < frames; ++frame) {
        bool passed = false;
        ForOneChannelPyramid(
            step, pyramid, frame, channel, framePlanes, [&](const EdfChannelPyramids& source) {
                // One channel's state has its own best activity: every frame stores it.
                if (rule == EdfFusionRule::Weighted)
                    AccumulateWeightedCoefficients(pyramid, state, source, step.workers);
                else
                    SelectMaximumCoefficients(pyramid, state, frame, source, true, step.workers);
                passed = true;
            });
        if (!passed || !progress(channel * frames + frame, 3 * frames))
            return false;
    }
    return true;
}

} // namespace

bool FuseChannelByChannel(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frames,
                          EdfFusionRule rule, const EdfChannelTakeOut& takeOut,
                          const EdfFusionProgress& progress) {
    const std::vector<int> stateIds = EdfOneChannelFusionPlaneIds(rule);
    const std::vector<int> workIds = EdfFramePyramidPlaneIds();
    bool fused = true;
    for (int c = 0; c < 3 && fused; ++c) {
        {
            // The work planes are held too: one of them carries the state's packed activity.
            std::vector<int> held = stateIds;
            held.insert(held.end(), workIds.begin(), workIds.end());
            const EdfPlanePins state(step.planes, held);
            fused = state.complete();
            if (fused) {
                ClearPlanes(step.planes, pyramid, stateIds, step.workers);
                std::memset(EdfSpareActivitySection(step.planes, pyramid), 0,
                            std::size_t(pyramid.sectionSize) * 4);
                fused = FuseFrames(step, pyramid, frames, c, rule, workIds, progress);
            }
            if (fused)
                takeOut(OneChannelState(step, pyramid, rule), c);
        }
        DiscardPlanes(step.planes, stateIds);
    }
    DiscardPlanes(step.planes, workIds);
    return fused && !step.planes.memoryFailed();
}
