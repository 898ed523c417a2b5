#include "files/ser_demosaic.h"

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <memory>

namespace {

// The image's rows are stored bottom row first, so the samples are demosaiced upside down straight
// into them. Turning a mosaic upside down swaps its two rows when the height is even.
DWORD UpsideDown(DWORD pattern, int height) {
    if (height % 2 != 0)
        return pattern;
    switch (pattern) {
    case kFourCC_RGGB:
        return kFourCC_GBRG;
    case kFourCC_GBRG:
        return kFourCC_RGGB;
    case kFourCC_GRBG:
        return kFourCC_BGGR;
    case kFourCC_BGGR:
        return kFourCC_GRBG;
    default:
        return pattern;
    }
}

// OpenCV names a mosaic by the cell that starts at its second row and column.
int BayerCode(DWORD pattern) {
    switch (pattern) {
    case kFourCC_RGGB:
        return cv::COLOR_BayerBG2BGR;
    case kFourCC_GRBG:
        return cv::COLOR_BayerGB2BGR;
    case kFourCC_GBRG:
        return cv::COLOR_BayerGR2BGR;
    case kFourCC_BGGR:
        return cv::COLOR_BayerRG2BGR;
    default:
        return -1;
    }
}

int OutputBitCount(int depth) {
    if (depth <= 8)
        return 24;
    return dib_is_deep_color(3 * depth) ? 3 * depth : 48;
}

} // namespace

PackedDib DemosaicToDib(DWORD pattern, int width, int height, const void* samples, int depth) {
    if (!samples || width < 2 || height < 2 || depth < 1 || depth > 16)
        return {};
    const bool mono = pattern == kFourCC_YYYY;
    if (!mono && BayerCode(pattern) < 0)
        return {};
    const bool wide = depth > 8;
    const int bitCount = OutputBitCount(depth);
    PackedDib dib = PackedDib::Create(width, height, bitCount);
    if (!dib)
        return dib;
    const std::size_t sampleBytes = wide ? 2 : 1;
    const std::size_t rowBytes = std::size_t(width) * sampleBytes;
    try {
        const cv::Mat out(height, width, wide ? CV_16UC3 : CV_8UC3, dib.bits(), dib.stride());
        // Every row is copied in, so the buffer is not zeroed first.
        const auto flipped = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * std::size_t(height));
        const auto* src = static_cast<const std::uint8_t*>(samples);
        for (int y = 0; y < height; ++y)
            std::memcpy(flipped.get() + std::size_t(height - 1 - y) * rowBytes,
                        src + std::size_t(y) * rowBytes, rowBytes);
        const cv::Mat in(height, width, wide ? CV_16UC1 : CV_8UC1, flipped.get(), rowBytes);
        cv::Mat target = out;
        cv::cvtColor(in, target, mono ? cv::COLOR_GRAY2BGR : BayerCode(UpsideDown(pattern, height)));
        if (target.data != out.data)
            return {};
        // Depths the image header cannot carry are widened so that 48 bits means the full range.
        if (wide && bitCount == 48 && depth < 16) {
            cv::Mat target = out;
            target *= double(1 << (16 - depth));
        }
    } catch (const cv::Exception&) {
        return {};
    }
    return dib;
}
