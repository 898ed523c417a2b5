#pragma once
// The fusion state that pyramid fusion carries from frame to frame, one set of planes per channel:
// level 0 in planes of its own, levels 1 .. L packed (edf_pyramid_geometry.h). The maximum rule
// keeps the best detail coefficient, the frame that gave it (its decision) and the activity it
// had; the weighted rule keeps 64-bit sums of activity-weighted coefficients and the weights.
// The best activity is the same in every channel (the activity is the grey level's), so the maximum
// rule keeps one set of activity planes, which the last channel's pass of a frame updates.

#include "composite/edf_frame_pyramids.h"
#include "composite/edf_plane_pool.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_worker_pool.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Maximum keeps no level-0 decisions (plain maximum fusion never reads them); depth-map stacking
// fuses by MaximumWithDecisions and builds its depth map from them.
enum class EdfFusionRule { Maximum, MaximumWithDecisions, Weighted };

struct EdfFusionChannel {
    std::int32_t* resultLevel0;   // best coefficient, or the sums' low words
    std::int32_t* resultPacked;   // the same for levels 1 .. L; sections 2 and 3: the last frame's
                                  // Gaussian and the decisions (maximum) or weights (weighted)
    std::int32_t* decisionLevel0; // the decisions (maximum) or weights (weighted) of level 0; null
                                  // when the rule keeps no decisions
    std::int32_t* activityLevel0; // best activity, or the sums' high words
    std::int32_t* activityPacked;
};

// The planes of `channel` (0, 1, 2 for red, green, blue) under `rule`; they must be pinned.
EdfFusionChannel FusionChannelPlanes(const EdfPlanePool& planes, int channel, EdfFusionRule rule);
std::vector<int> EdfFusionPlaneIds(EdfFusionRule rule);
// The work planes of the per-frame passes (edf_frame_pyramids.h) and then the fusion planes.
std::vector<int> EdfFusionStepPlaneIds(EdfFusionRule rule);
// Zeroes the rule's fusion planes before the first frame.
void ClearFusionState(EdfPlanePool& planes, EdfFusionRule rule);
// The fusion planes of one channel's state alone (those of red) but its packed activity, which
// fusion channel by channel (edf_channel_fusion.h) keeps in a spare section of a work plane.
std::vector<int> EdfOneChannelFusionPlaneIds(EdfFusionRule rule);

// A frame's decision as the fusion planes store it: the frame in the high half, 1 in the low.
constexpr std::int32_t EdfDecision(int frame) {
    return std::int32_t(1 | (std::uint32_t(frame) << 16));
}
inline bool EdfDecisionSet(std::int32_t v) {
    return (std::uint32_t(v) & 0xFFFF) == 1;
}
inline int EdfDecisionFrame(std::int32_t v) {
    return int(std::uint32_t(v) >> 16);
}

// One level's cells as a fusion rule visits them: worker k's band of `rows` (EdfRowsOfWorker), from
// cell `first`.
struct EdfFusionLevel {
    int rows;
    int width;
    std::size_t first;
    const std::int32_t* coefficient; // the frame's detail
    const std::int32_t* activity;    // the frame's activity
    std::int32_t* result;            // best coefficient, or the sums' low words
    std::int32_t* activityState;     // best activity, or the sums' high words
    std::int32_t* choice;            // decisions, or weights
};

using EdfLevelVisit = std::function<void(const EdfFusionLevel& level, int worker, int workerCount)>;

// Visits levels L .. 1 and then level 0 of one channel, each spread over the workers; the frame's
// Gaussian of levels 1 .. L is copied into the state on the way (the last frame's is what stays).
void ForEachFusionLevel(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state,
                        const EdfChannelPyramids& source, EdfWorkerPool& workers, const EdfLevelVisit& visit);
