#include "composite/edf_pyramid_compose.h"

#include "composite/edf_cells.h"
#include "composite/edf_fusion_state.h"
#include "composite/edf_maximum_fusion.h"
#include "composite/edf_weighted_fusion.h"

#include <algorithm>

namespace {

// Work planes of the collapse.
constexpr int kPacked = kPlaneScratch0;
constexpr int kFirstChannel = kPlaneScratch0 + 1; // three planes: red, green, blue
constexpr int kExpanded = kPlaneScratch0 + 4;
constexpr int kSmoothed = kPlaneScratch0 + 5;

} // namespace

void WriteComposite(const EdfStepContext& step, const EdfPyramidGeometry& pyramid,
                    std::int32_t* const channels[3], int brightnessPercent) {
    std::uint32_t* result = step.planes.Acquire(kPlaneResult);
    if (result == nullptr)
        return;
    const int w0 = pyramid.width[0];
    auto byteOf = [brightnessPercent](std::int32_t v) {
        const std::int64_t scaled = std::int64_t(v) * brightnessPercent / 1600;
        return std::uint32_t(std::clamp<std::int64_t>(scaled, 0, 255));
    };
    const EdfFrameGeometry& frame = step.frame;
    for (int y = 0; y < frame.paddedHeight; ++y)
        for (int x = 0; x < frame.paddedWidth; ++x) {
            const std::size_t e = std::size_t(y + 2) * w0 + x + 2;
            result[frame.cell(x, y)] = (kStateFrame << 24) | (byteOf(channels[0][e]) << 16) |
                                       (byteOf(channels[1][e]) << 8) | byteOf(channels[2][e]);
        }
    step.planes.ReleaseKept(kPlaneResult);
}

// Both rules pin their fusion planes and differ only in how each channel is collapsed.
void ComposePyramid(const EdfStepContext& step, const EdfPyramidGeometry& pyramid,
                    const EdfPyramidOptions& options, EdfFusionRule rule) {
    const EdfPlanePins pins(step.planes, EdfFusionStepPlaneIds(rule));
    if (!pins.complete())
        return;
    const EdfPlanePool& planes = step.planes;
    std::int32_t* const channels[3] = {planes.BoundSigned(kFirstChannel),
                                       planes.BoundSigned(kFirstChannel + 1),
                                       planes.BoundSigned(kFirstChannel + 2)};
    for (int c = 0; c < 3 && step.running(); ++c) {
        const EdfFusionChannel state = FusionChannelPlanes(planes, c, rule);
        const EdfCollapsePlanes work{planes.BoundSigned(kPacked), planes.BoundSigned(kExpanded),
                                     planes.BoundSigned(kSmoothed), channels[c]};
        if (rule == EdfFusionRule::Weighted)
            CollapseWeightedChannel(pyramid, state, work, options, step.workers);
        else
            CollapseMaximumChannel(pyramid, state, work, options, step.workers);
    }
    if (step.running())
        WriteComposite(step, pyramid, channels, options.brightnessPercent);
}
