/*
 * Builds a frame's activity pyramid once, then rebuilds the detail pyramid in the same work plane
 * for each channel asked for and calls the pass in between. The pyramids hold levels 1 and up;
 * level 0 travels as a description from which rows are made on demand. The planes stay pinned
 * until the last pass returns.
 */
#include "composite/edf_frame_pyramids.h"

#include "composite/edf_activity_pyramid.h"
#include "composite/edf_fusion_state.h"
#include "composite/edf_laplacian_pyramid.h"

namespace {

// Work planes of the per-frame passes.
constexpr int kDetailPacked = kPlaneScratch0 + 1;
constexpr int kActivityPacked = kPlaneScratch0 + 5;

// Channels first .. last of the frame, each handed to the pass with the frame's activity.
void ForChannelPyramids(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frame, int first,
                        int last, const std::vector<int>& statePlanes, const EdfChannelPass& pass) {
    // Only the frame and the planes listed by the caller are pinned, so the list must include
    // those of EdfFramePyramidPlaneIds, which are written below.
    std::vector<int> ids = statePlanes;
    ids.insert(ids.begin(), frame);
    const EdfPlanePins pins(step.planes, ids);
    if (!pins.complete())
        return;
    const EdfPlanePool& planes = step.planes;
    const std::uint32_t* cells = planes.Bound(frame);
    std::int32_t* activityPacked = planes.BoundSigned(kActivityPacked);
    std::int32_t* greyLevel1 = activityPacked + 2 * std::size_t(pyramid.sectionSize);
    BuildActivityPyramid(cells, step.frame, pyramid, {activityPacked, greyLevel1}, step.workers);
    std::int32_t* detailPacked = planes.BoundSigned(kDetailPacked);
    // Level 1 of the Gaussian lies in the second section, at the same offset as level 1 of the
    // detail in the first.
    const std::int32_t* gaussLevel1 = detailPacked + pyramid.sectionSize + pyramid.offset[1];
    for (int c = first; c <= last; ++c) {
        // Overwrites the previous channel's detail, so a pass must finish with these pointers
        // before it returns.
        BuildChannelPyramid(cells, c, step.frame, pyramid, detailPacked, step.workers);
        pass({c,
              {cells, &step.frame, EdfLevel0Values::Grey, greyLevel1, true},
              activityPacked,
              {cells, &step.frame, EdfChannelValues(c), gaussLevel1, false},
              detailPacked});
    }
}

} // namespace

void ForEachChannelPyramid(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frame,
                           const std::vector<int>& statePlanes, const EdfChannelPass& pass) {
    ForChannelPyramids(step, pyramid, frame, 0, 2, statePlanes, pass);
}

void ForOneChannelPyramid(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frame,
                          int channel, const std::vector<int>& statePlanes, const EdfChannelPass& pass) {
    ForChannelPyramids(step, pyramid, frame, channel, channel, statePlanes, pass);
}

std::vector<int> EdfFramePyramidPlaneIds() {
    return {kDetailPacked, kActivityPacked};
}

// The caller must hold the plane bound while using the section, and building the next activity
// pyramid reuses the same plane around it.
std::int32_t* EdfSpareActivitySection(const EdfPlanePool& planes, const EdfPyramidGeometry& pyramid) {
    std::int32_t* packed = planes.BoundSigned(kActivityPacked);
    return packed != nullptr ? packed + pyramid.sectionSize : nullptr;
}
