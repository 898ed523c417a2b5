#include "files/ser_demosaic.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

namespace {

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
    const int code = BayerCode(pattern);
    if (!mono && code < 0)
        return {};
    const bool wide = depth > 8;
    const int bitCount = OutputBitCount(depth);
    PackedDib dib = PackedDib::Create(width, height, bitCount);
    if (!dib)
        return dib;
    try {
        const cv::Mat source(height, width, wide ? CV_16UC1 : CV_8UC1, const_cast<void*>(samples));
        cv::Mat colour;
        cv::cvtColor(source, colour, mono ? cv::COLOR_GRAY2BGR : code);
        // Depths the image header cannot carry are widened so that 48 bits means the full range.
        if (wide && bitCount == 48 && depth < 16)
            colour *= double(1 << (16 - depth));
        const std::size_t rowBytes = std::size_t(width) * 3 * (wide ? 2 : 1);
        for (int y = 0; y < height; ++y)
            std::memcpy(dib.topRow(y), colour.ptr(y), rowBytes);
    } catch (const cv::Exception&) {
        return {};
    }
    return dib;
}
