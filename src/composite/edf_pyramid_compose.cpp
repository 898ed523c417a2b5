#include "composite/edf_pyramid_compose.h"

#include "composite/edf_cells.h"
#include "composite/edf_fusion_state.h"
#include "composite/edf_maximum_fusion.h"
#include "composite/edf_weighted_fusion.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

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

} // namespace

namespace {

// Every cell of the padded frame, on the workers, with its byte of a channel's level 0 (4 fraction
// bits) scaled by the brightness setting.
template <typename Visit>
void ForEachCompositeByte(const EdfStepContext& step, const EdfPyramidGeometry& pyramid,
                          const std::int32_t* values, int brightnessPercent, const Visit& visit) {
    const int w0 = pyramid.width[0];
    auto byteOf = [brightnessPercent](std::int32_t v) {
        const std::int64_t scaled = std::int64_t(v) * brightnessPercent / 1600;
        return std::uint32_t(std::clamp<std::int64_t>(scaled, 0, 255));
    };
    const EdfFrameGeometry& frame = step.frame;
    step.workers.Run([&](int k, int N) {
        for (const int y : EdfRowsOfWorker(0, frame.paddedHeight, k, N))
            for (int x = 0; x < frame.paddedWidth; ++x)
                visit(frame.cell(x, y), byteOf(values[std::size_t(y + 2) * w0 + x + 2]));
    });
}

// Shift of a channel (0, 1, 2 for red, green, blue) within a cell.
int ChannelShift(int channel) {
    return 16 - 8 * channel;
}

} // namespace

void WriteCompositeChannel(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int channel,
                           const std::int32_t* values, int brightnessPercent) {
    std::uint32_t* result = step.planes.Acquire(kPlaneResult);
    if (result == nullptr)
        return;
    const int shift = ChannelShift(channel);
    const std::uint32_t others = kCellColour & ~(0xFFu << shift);
    ForEachCompositeByte(step, pyramid, values, brightnessPercent, [&](std::size_t i, std::uint32_t byte) {
        result[i] = (kStateFrame << 24) | (result[i] & others) | (byte << shift);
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
    std::vector<int> ids = EdfPlaneRange(kPacked, kFirstChannel + 2);
    for (int id : EdfFusionPlaneIds(rule))
        ids.push_back(id);
    const EdfPlanePins pins(step.planes, ids);
    if (!pins.complete())
        return;
    const EdfPlanePool& planes = step.planes;
    std::int32_t* const channels[3] = {planes.BoundSigned(kFirstChannel),
                                       planes.BoundSigned(kFirstChannel + 1),
                                       planes.BoundSigned(kFirstChannel + 2)};
    for (int c = 0; c < 3 && step.running(); ++c) {
        const EdfFusionChannel state = FusionChannelPlanes(planes, c, rule);
        const EdfCollapsePlanes work{planes.BoundSigned(kPacked), channels[c]};
        CollapseChannel(pyramid, state, work, options, rule, step.workers);
    }
    if (step.running())
        WriteComposite(step, pyramid, channels, options.brightnessPercent);
}

bool FuseAndComposeByChannels(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frames,
                              const EdfPyramidOptions& options, EdfFusionRule rule,
                              const EdfFusionProgress& progress) {
    // Every cell of the result is written again: its memory serves the fusion meanwhile. The first
    // two channels' bytes wait in an array of their own; the last channel's collapse makes the
    // composite's cells in the first frame's plane, which no channel reads any more (the frames go
    // after the compose), and they are copied to the result once the fusion has let its planes go.
    // The result plane bound beside the fusion's held 1.3 MB at a 640 x 480 two-frame job's peak,
    // and a third channel of bytes another 0.3.
    step.planes.Discard(kPlaneResult);
    const std::size_t cells = step.frame.paddedCells();
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[2 * cells]);
    if (!bytes) {
        step.planes.NoteMemoryFailure();
        return false;
    }
    constexpr int kCompositeFrame = 0;
    bool written = true;
    const auto takeOut = [&](const EdfFusionChannel& state, int channel) {
        // The state goes after this call (edf_channel_fusion.h): the channel is collapsed in it,
        // its packed levels rebuilt in place and the channel coming out over its level 0, which
        // each cell's last read leaves free. Neither takes a plane of its own.
        std::int32_t* out = state.resultLevel0;
        const EdfCollapsePlanes work{state.resultPacked, out};
        written = work.packed != nullptr && out != nullptr && written;
        if (!written)
            return;
        CollapseChannel(pyramid, state, work, options, rule, step.workers);
        if (channel < 2) {
            std::uint8_t* channelBytes = bytes.get() + std::size_t(channel) * cells;
            ForEachCompositeByte(
                step, pyramid, out, options.brightnessPercent,
                [channelBytes](std::size_t i, std::uint32_t byte) { channelBytes[i] = std::uint8_t(byte); });
            return;
        }
        const EdfPlanePins frame(step.planes, {kCompositeFrame});
        written = frame.complete();
        if (!written)
            return;
        std::uint32_t* composite = step.planes.Bound(kCompositeFrame);
        const std::uint8_t* red = bytes.get();
        const std::uint8_t* green = red + cells;
        ForEachCompositeByte(step, pyramid, out, options.brightnessPercent,
                             [composite, red, green](std::size_t i, std::uint32_t blue) {
                                 composite[i] =
                                     (kStateFrame << 24) | (std::uint32_t(red[i]) << ChannelShift(0)) |
                                     (std::uint32_t(green[i]) << ChannelShift(1)) | (blue << ChannelShift(2));
                             });
    };
    if (!FuseChannelByChannel(step, pyramid, frames, rule, takeOut, progress) || !written)
        return false;
    bytes.reset();
    const EdfPlanePins composite(step.planes, {kCompositeFrame, kPlaneResult});
    if (!composite.complete())
        return false;
    const std::uint32_t* from = step.planes.Bound(kCompositeFrame);
    std::uint32_t* result = step.planes.Bound(kPlaneResult);
    step.workers.Run([&](int k, int N) {
        const auto [first, end] = EdfCellsOfWorker(cells, k, N);
        std::copy(from + first, from + end, result + first);
    });
    return !step.planes.memoryFailed();
}
