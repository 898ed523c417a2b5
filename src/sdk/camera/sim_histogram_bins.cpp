// Method: direct binning in one pass over the frame, at the frame's own sample depth.
#include "sdk/camera/sim_histogram_bins.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kGreyInfo = 0x8000;

// Pixels lie in memory as blue, green, red, while the output runs red, green, blue, hence p[2]
// first. With 4096 bins green starts at 4096 and blue at 8192. A sample above the depth, such as
// 5000, goes into the last bin, 4095, instead of spilling into the next channel.
template <class Sample> void CountColour(const CameraFrame& f, std::uint32_t* counts, std::size_t bins) {
    const std::uint32_t top = std::uint32_t(bins - 1);
    for (int y = 0; y < f.height; ++y) {
        const auto* p = reinterpret_cast<const Sample*>(f.row(y));
        for (int x = 0; x < f.width; ++x, p += 3) {
            ++counts[std::min<std::uint32_t>(p[2], top)];
            ++counts[bins + std::min<std::uint32_t>(p[1], top)];
            ++counts[2 * bins + std::min<std::uint32_t>(p[0], top)];
        }
    }
}

template <class Sample> void CountGrey(const CameraFrame& f, std::uint32_t* counts, std::size_t bins) {
    const std::uint32_t top = std::uint32_t(bins - 1);
    for (int y = 0; y < f.height; ++y) {
        const auto* p = reinterpret_cast<const Sample*>(f.row(y));
        for (int x = 0; x < f.width; ++x)
            ++counts[std::min<std::uint32_t>(p[x], top)];
    }
}

} // namespace

// The format picks the sample type and the channel count, and the depth picks the bin count. The
// vector is resized and zeroed on each call, so a caller can reuse it.
std::uint32_t CountFrameBins(const CameraFrame& frame, std::vector<std::uint32_t>& counts) {
    const bool wide = frame.format == PixelFormat::RGB48 || frame.format == PixelFormat::MONO16 ||
                      frame.format == PixelFormat::RAW16;
    // Formats with eight-bit samples use 256 bins whatever bitDepth says.
    const int k = wide ? std::clamp(frame.bitDepth, 8, 16) : 8;
    const std::size_t bins = std::size_t(1) << k;
    const bool colour = frame.format == PixelFormat::RGB24 || frame.format == PixelFormat::RGB48;
    counts.assign(colour ? 3 * bins : bins, 0);
    switch (frame.format) {
    case PixelFormat::RGB24:
        CountColour<std::uint8_t>(frame, counts.data(), bins);
        break;
    case PixelFormat::RGB48:
        CountColour<std::uint16_t>(frame, counts.data(), bins);
        break;
    case PixelFormat::MONO8:
    case PixelFormat::RAW8:
        CountGrey<std::uint8_t>(frame, counts.data(), bins);
        break;
    case PixelFormat::MONO16:
    case PixelFormat::RAW16:
        CountGrey<std::uint16_t>(frame, counts.data(), bins);
        break;
    }
    // A 12-bit grey frame returns 0x800C, an RGB24 frame 8.
    return std::uint32_t(k) | (colour ? 0 : kGreyInfo);
}
