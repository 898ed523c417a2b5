/*
 * Applies dark- and flat-field corrections to frames in place. FlatFieldGains turns a flat field
 * into one multiplier per sample; CorrectFrame checks that the tables fit the frame, splits it
 * into bands of rows and runs CorrectFrameRows on them in parallel. Each sample has its dark value
 * subtracted before the gain multiplies it, and either table may be empty.
 */
#include "sdk/camera/frame_correction.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <array>

namespace {

constexpr int kBandRows = 32;

// Each variant gets its own loop so that it vectorises.
template <typename Sample, bool kDark, bool kGain>
void CorrectRow(const Sample* in, Sample* out, const float* dark, const float* gain, int count, float top) {
    for (int i = 0; i < count; ++i) {
        float v = float(in[i]);
        if constexpr (kDark)
            v -= dark[i];
        if constexpr (kGain)
            v *= gain[i];
        // Clamping comes before the conversion, so a negative difference becomes 0 and a large
        // gain saturates instead of wrapping.
        v = std::clamp(v, 0.0f, top);
        // Adding a half rounds to nearest: 99.6 becomes 100.
        out[i] = Sample(int(v + 0.5f));
    }
}

template <typename Sample>
void CorrectRows(const CorrectionTables& t, CameraFrame& frame, int firstRow, int endRow) {
    const int count = t.shape.width * t.shape.channels;
    const float top = float((1 << t.shape.bitDepth) - 1);
    const bool dark = !t.dark.empty(), gain = !t.gain.empty();
    for (int y = firstRow; y < endRow; ++y) {
        auto* row = reinterpret_cast<Sample*>(frame.row(y));
        // The tables are packed without the padding that the frame's stride may add, so they need
        // their own row offset.
        const std::size_t at = std::size_t(y) * std::size_t(count);
        const float* d = dark ? t.dark.data() + at : nullptr;
        const float* g = gain ? t.gain.data() + at : nullptr;
        if (dark && gain)
            CorrectRow<Sample, true, true>(row, row, d, g, count, top);
        else if (dark)
            CorrectRow<Sample, true, false>(row, row, d, g, count, top);
        else if (gain)
            CorrectRow<Sample, false, true>(row, row, d, g, count, top);
    }
}

int ColourOf(const CorrectionShape& shape, bool mosaic, std::size_t index) {
    if (shape.channels == 3)
        return int(index % 3);
    if (!mosaic)
        return 0;
    const std::size_t x = index % std::size_t(shape.width), y = index / std::size_t(shape.width);
    // Position in the 2 x 2 filter cell: x = 3, y = 2 gives 1. Both green positions keep separate
    // means.
    return int((y & 1) * 2 + (x & 1));
}

} // namespace

CorrectionShape ShapeOfFrame(const CameraFrame& frame) {
    const bool colour = frame.format == PixelFormat::RGB24 || frame.format == PixelFormat::RGB48;
    return {frame.width, frame.height, colour ? 3 : 1, frame.bitDepth};
}

std::vector<float> FlatFieldGains(const CorrectionData& flat, bool mosaic) {
    std::array<double, 4> sum{};
    std::array<std::size_t, 4> count{};
    for (std::size_t i = 0; i < flat.samples.size(); ++i) {
        const int c = ColourOf(flat.shape, mosaic, i);
        if (flat.samples[i] > 0) {
            sum[std::size_t(c)] += flat.samples[i];
            ++count[std::size_t(c)];
        }
    }
    std::array<float, 4> mean{};
    for (std::size_t c = 0; c < mean.size(); ++c)
        mean[c] = count[c] ? float(sum[c] / double(count[c])) : 1.0f;
    std::vector<float> gain(flat.samples.size());
    for (std::size_t i = 0; i < gain.size(); ++i) {
        const float v = flat.samples[i];
        // Each colour is scaled to its own mean, which keeps the colour balance: with mean 200, a
        // sample of 100 gets gain 2 and one of 250 gets 0.8.
        gain[i] = v > 0 ? mean[std::size_t(ColourOf(flat.shape, mosaic, i))] / v : 1.0f;
    }
    return gain;
}

void CorrectFrameRows(const CorrectionTables& tables, CameraFrame& frame, int firstRow, int endRow) {
    if (frame.bitDepth > 8)
        CorrectRows<std::uint16_t>(tables, frame, firstRow, endRow);
    else
        CorrectRows<std::uint8_t>(tables, frame, firstRow, endRow);
}

void CorrectFrame(const CorrectionTables& tables, CameraFrame& frame) {
    // A frame of another size, channel count or depth passes through unchanged, since the tables
    // are indexed without further checks.
    if (tables.empty() || !(ShapeOfFrame(frame) == tables.shape))
        return;
    const int rows = frame.height;
    // Rounds up: 1080 rows make 34 bands, the last cut to 24 rows by the min below. Bands share no
    // rows, so the workers never write the same sample.
    const int bands = (rows + kBandRows - 1) / kBandRows;
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& r) {
        CorrectFrameRows(tables, frame, r.start * kBandRows, std::min(rows, r.end * kBandRows));
    });
}
