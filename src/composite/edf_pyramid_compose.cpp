#include "composite/edf_pyramid_compose.h"

#include "composite/edf_cells.h"
#include "composite/edf_fusion_state.h"
#include "composite/edf_maximum_fusion.h"
#include "composite/edf_weighted_fusion.h"

#include <algorithm>

namespace {

void CollapseChannel(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state,
                     const EdfCollapsePlanes& work, const EdfPyramidOptions& options, EdfFusionRule rule,
                     EdfWorkerPool& workers) {
    if (rule == EdfFusionRule::Weighted)
        CollapseWeightedChannel(pyramid, state, work, options, workers);
    else
        CollapseMaximumChannel(pyramid, state, work, options, workers);
}

// Work planes of the collapse.
constexpr int kPacked = kPlaneScratch0;
constexpr int kFirstChannel = kPlaneScratch0 + 1; // three planes: red, green, blue
constexpr int kExpanded = kPlaneScratch0 + 4;
constexpr int kSmoothed = kPlaneScratch0 + 5;

} // namespace

void WriteCompositeChannel(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int channel,
                           const std::int32_t* values, int brightnessPercent) {
    std::uint32_t* result = step.planes.Acquire(kPlaneResult);
    if (result == nullptr)
        return;
    const int w0 = pyramid.width[0];
    const int shift = 16 - 8 * channel;
    const std::uint32_t others = kCellColour & ~(0xFFu << shift);
    auto byteOf = [brightnessPercent](std::int32_t v) {
        const std::int64_t scaled = std::int64_t(v) * brightnessPercent / 1600;
        return std::uint32_t(std::clamp<std::int64_t>(scaled, 0, 255));
    };
    const EdfFrameGeometry& frame = step.frame;
    step.workers.Run([&](int k, int N) {
        for (const int y : EdfRowsOfWorker(0, frame.paddedHeight, k, N))
            for (int x = 0; x < frame.paddedWidth; ++x) {
                std::uint32_t& cell = result[frame.cell(x, y)];
                const std::int32_t v = values[std::size_t(y + 2) * w0 + x + 2];
                cell = (kStateFrame << 24) | (cell & others) | (byteOf(v) << shift);
            }
    });
    step.planes.ReleaseKept(kPlaneResult);
}

void WriteComposite(const EdfStepContext& step, const EdfPyramidGeometry& pyramid,
                    std::int32_t* const channels[3], int brightnessPercent) {
    for (int c = 0; c < 3; ++c)
        WriteCompositeChannel(step, pyramid, c, channels[c], brightnessPercent);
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
        CollapseChannel(pyramid, state, work, options, rule, step.workers);
    }
    if (step.running())
        WriteComposite(step, pyramid, channels, options.brightnessPercent);
}

bool FuseAndComposeByChannels(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frames,
                              const EdfPyramidOptions& options, EdfFusionRule rule,
                              const EdfFusionProgress& progress) {
    // Every cell of the result is written again: its memory serves the fusion meanwhile.
    step.planes.Discard(kPlaneResult);
    bool written = true;
    const auto takeOut = [&](const EdfFusionChannel& state, int channel) {
        // Work planes of the fusion that the state leaves free (edf_channel_fusion.h).
        const EdfPlanePool& planes = step.planes;
        std::int32_t* out = planes.BoundSigned(kPlaneScratch0 + 1);
        const EdfCollapsePlanes work{planes.BoundSigned(kPlaneScratch0),
                                     planes.BoundSigned(kPlaneScratch0 + 3),
                                     planes.BoundSigned(kPlaneScratch0 + 4), out};
        written = work.packed != nullptr && work.expanded != nullptr && work.smoothed != nullptr &&
                  out != nullptr && written;
        if (!written)
            return;
        CollapseChannel(pyramid, state, work, options, rule, step.workers);
        WriteCompositeChannel(step, pyramid, channel, out, options.brightnessPercent);
    };
    return FuseChannelByChannel(step, pyramid, frames, rule, takeOut, progress) && written &&
           !step.planes.memoryFailed();
}
