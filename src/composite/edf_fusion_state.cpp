/*
 * Maps the fusion rule and a colour channel to the pool planes that hold the running result,
 * decisions and activity, and walks a frame's pyramids over that state. The id lists say what to
 * pin before the planes are looked up, and the state is cleared before the first frame is folded
 * in. The walk goes from the coarsest level down to level 1 and ends with level 0, handing each
 * worker its own band of rows.
 */
#include "composite/edf_fusion_state.h"

#include <cstring>

namespace {

// The weighted rule keeps activity for each channel; under the other rules all three channels
// share the planes of channel 0.
int ActivityChannel(int channel, EdfFusionRule rule) {
    return rule == EdfFusionRule::Weighted ? channel : 0;
}

bool KeepsLevel0Decisions(EdfFusionRule rule) {
    return rule != EdfFusionRule::Maximum;
}

} // namespace

EdfFusionChannel FusionChannelPlanes(const EdfPlanePool& planes, int channel, EdfFusionRule rule) {
    const int activity = ActivityChannel(channel, rule);
    return {planes.BoundSigned(kPlaneLevel0Result + channel),
            planes.BoundSigned(kPlanePackedResult + channel),
            KeepsLevel0Decisions(rule) ? planes.BoundSigned(kPlaneLevel0Decision + channel) : nullptr,
            planes.BoundSigned(kPlaneLevel0Activity + activity),
            planes.BoundSigned(kPlanePackedActivity + activity)};
}

std::vector<int> EdfFusionPlaneIds(EdfFusionRule rule) {
    // One range spans the level 0 and packed results, which relies on their ids following each
    // other.
    std::vector<int> ids = EdfPlaneRange(kPlaneLevel0Result, kPlanePackedResult + 2);
    if (KeepsLevel0Decisions(rule))
        for (int id : EdfPlaneRange(kPlaneLevel0Decision, kPlaneLevel0Decision + 2))
            ids.push_back(id);
    const int activityChannels = rule == EdfFusionRule::Weighted ? 3 : 1;
    for (int c = 0; c < activityChannels; ++c) {
        ids.push_back(kPlaneLevel0Activity + c);
        ids.push_back(kPlanePackedActivity + c);
    }
    return ids;
}

// These are the planes of channel 0, whichever colour is being fused. The packed activity is not
// among them; EdfSpareActivitySection offers room of the same layout for it.
std::vector<int> EdfOneChannelFusionPlaneIds(EdfFusionRule rule) {
    std::vector<int> ids = {kPlaneLevel0Result, kPlanePackedResult};
    if (KeepsLevel0Decisions(rule))
        ids.push_back(kPlaneLevel0Decision);
    ids.push_back(kPlaneLevel0Activity);
    return ids;
}

std::vector<int> EdfFusionStepPlaneIds(EdfFusionRule rule) {
    std::vector<int> ids = EdfFramePyramidPlaneIds();
    for (int id : EdfFusionPlaneIds(rule))
        ids.push_back(id);
    return ids;
}

// Zeroes whole planes, margins and unused cells included. The pyramid work planes are not covered,
// so a state kept in the spare activity section has to be cleared separately.
void ClearFusionState(EdfPlanePool& planes, EdfFusionRule rule) {
    for (int id : EdfFusionPlaneIds(rule)) {
        std::uint32_t* p = planes.Acquire(id);
        if (p != nullptr)
            std::memset(p, 0, planes.cellsPerPlane() * 4);
        planes.ReleaseKept(id);
    }
}

namespace {

// Worker k's band of a level's rows.
void CopyLevelRows(const std::int32_t* source, std::int32_t* target, const EdfFusionLevel& level, int k,
                   int N) {
    for (const int y : EdfRowsOfWorker(0, level.rows, k, N)) {
        // Source and target share one layout: with first = 1000 and width = 50, row 3 starts at
        // 1150 in both.
        const std::size_t start = level.first + std::size_t(y) * level.width;
        std::memcpy(target + start, source + start, std::size_t(level.width) * 4);
    }
}

} // namespace

void ForEachFusionLevel(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state,
                        const EdfChannelPyramids& source, EdfWorkerPool& workers,
                        const EdfLevelVisit& visit) {
    const int section = pyramid.sectionSize;
    const std::int32_t* gaussSource = source.detailPacked + section;
    std::int32_t* gaussTarget = state.resultPacked + section;
    for (int i = pyramid.levelCount; i >= 1; --i) {
        // Packed sections: 1 the result, 2 the last frame's Gaussian, 3 decisions or weights.
        const EdfFusionLevel level{pyramid.height[i],
                                   pyramid.width[i],
                                   std::size_t(pyramid.offset[i]),
                                   source.detailPacked,
                                   source.activityPacked,
                                   state.resultPacked,
                                   state.activityPacked,
                                   state.resultPacked + 2 * section};
        workers.Run([&](int k, int N) {
            // The visit comes before the copy, so it still finds the previous frame's Gaussian in
            // the result's second section. That holds only for the worker's own rows: other
            // workers may already have replaced theirs.
            visit(level, k, N);
            CopyLevelRows(gaussSource, gaussTarget, level, k, N);
        });
    }
    // Level 0's detail and activity are made a row at a time: the rule visits it one row after
    // another.
    const int w = pyramid.width[0];
    workers.Run([&](int k, int N) {
        // Each worker makes its own row sources, so no two threads draw rows from the same one.
        EdfLevel0DetailRows detail(pyramid, source.detailLevel0);
        EdfLevel0DetailRows activity(pyramid, source.activityLevel0);
        for (const int y : EdfRowsOfWorker(0, pyramid.height[0], k, N)) {
            const std::size_t e = std::size_t(y) * std::size_t(w);
            // The pointers already stand at row y, so the level is described as a single row with
            // first = 0. A rule that indexes from the level's start therefore works unchanged
            // here.
            const EdfFusionLevel row{1,
                                     w,
                                     0,
                                     detail.Row(y),
                                     activity.Row(y),
                                     state.resultLevel0 + e,
                                     state.activityLevel0 + e,
                                     state.decisionLevel0 != nullptr ? state.decisionLevel0 + e : nullptr};
            // The row already belongs to this worker, so the visit is told it is worker 0 of 1 and
            // takes all of it.
            visit(row, 0, 1);
        }
    });
}
