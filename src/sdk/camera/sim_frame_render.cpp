/*
 * Draws a noisy frame from a plan's mean and sigma images, in bands of rows spread over OpenCV's
 * threads. Plain plans write integer samples directly; plans with a saturation mix or tone curve
 * go through a float row that StoreShaped finishes. The frame must already have the plan's size
 * and sample width, as nothing here resizes it.
 */
#include "sdk/camera/sim_frame_render.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <vector>

namespace {

// Rows per band: enough work per task that the pool's overhead does not show.
constexpr int kBandRows = 32;

template <typename Sample>
void StoreShaped(const SimRenderPlan& plan, float* values, int count, Sample* out) {
    const float maxValue = plan.scale.maxValue;
    if (plan.mixesChannels()) {
        const float k = plan.saturationMix;
        for (int i = 0; i + 2 < count; i += 3) {
            // The weights add up to 1, so a grey pixel stays grey. For 100, 100, 200 the grey is
            // 129.9, and a mix of 2 moves the last channel to 270.1, which the clamp below then
            // limits.
            const float grey = 0.114f * values[i] + 0.587f * values[i + 1] + 0.299f * values[i + 2];
            for (int c = 0; c < 3; ++c)
                values[i + c] = grey + (values[i + c] - grey) * k;
        }
    }
    const std::vector<float>& tone = plan.toneCurve;
    const float toIndex = float(SimRenderPlan::kToneSteps) / maxValue;
    for (int i = 0; i < count; ++i) {
        float v = std::clamp(values[i], 0.0f, maxValue);
        if (!tone.empty()) {
            const float at = v * toIndex;
            // At the maximum value the index would equal kToneSteps. Holding it one lower makes
            // the fraction 1 and yields the curve's last entry, so the curve needs kToneSteps + 1
            // entries.
            const int j = std::min(int(at), SimRenderPlan::kToneSteps - 1);
            v = tone[std::size_t(j)] + (tone[std::size_t(j) + 1] - tone[std::size_t(j)]) * (at - float(j));
        }
        out[i] = Sample(int(v + 0.5f));
    }
}

template <typename Sample>
void DrawRows(const SimRenderPlan& plan, std::uint32_t key, int first, int end, CameraFrame& frame) {
    const int count = plan.mean.cols * plan.channels;
    const bool plain = !plan.mixesChannels() && plan.toneCurve.empty();
    std::vector<float> scratch(plain ? 0 : std::size_t(count));
    for (int y = first; y < end; ++y) {
        const auto* mean = plan.mean.ptr<std::uint16_t>(y);
        const auto* sigma = plan.sigma.ptr<std::uint16_t>(y);
        auto* out = reinterpret_cast<Sample*>(frame.row(y));
        // The noise index follows from the sample's place in the frame, not from the band, so the
        // split among threads does not alter the picture.
        const std::uint32_t index = std::uint32_t(y) * std::uint32_t(count);
        if (!plain) {
            DrawNoisyRowFloat(mean, sigma, plan.scale, key, index, count, scratch.data());
            StoreShaped(plan, scratch.data(), count, out);
        } else if constexpr (sizeof(Sample) == 1) {
            DrawNoisyRow8(mean, sigma, plan.scale, key, index, count, out);
        } else {
            DrawNoisyRow16(mean, sigma, plan.scale, key, index, count, out);
        }
    }
}

} // namespace

void DrawFrameFromPlan(const SimRenderPlan& plan, std::uint32_t frameKey, CameraFrame& frame,
                       const std::atomic<bool>* keepGoing) {
    const int rows = plan.mean.rows;
    // Rounded up: 100 rows make 4 bands, and the last one is cut to rows 96 to 99 below.
    const int bands = (rows + kBandRows - 1) / kBandRows;
    const bool wide = plan.key.bits > 8;
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& r) {
        // The flag is read once per range, not per row. A cleared flag leaves the skipped rows
        // undrawn and nothing is returned to tell, so the caller must check the flag itself.
        if (keepGoing && !keepGoing->load())
            return;
        const int first = r.start * kBandRows;
        const int end = std::min(rows, r.end * kBandRows);
        if (wide)
            DrawRows<std::uint16_t>(plan, frameKey, first, end, frame);
        else
            DrawRows<std::uint8_t>(plan, frameKey, first, end, frame);
    });
}
