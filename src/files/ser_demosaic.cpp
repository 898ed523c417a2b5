#include "files/ser_demosaic.h"

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <memory>

DWORD MosaicUpsideDown(DWORD pattern, int height) {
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

// Depths the image header cannot carry are widened so that 48 bits means the full range.
void WidenToFullRange(PackedDib& dib, int depth) {
    if (depth <= 8 || depth >= 16 || dib.bitCount() != 48)
        return;
    cv::Mat all(dib.height(), dib.width(), CV_16UC3, dib.bits(), dib.stride());
    all *= double(1 << (16 - depth));
}

// Samples stored bottom row first have the picture's own row order: the whole frame goes through one
// conversion straight into the picture.
cv::Mat PictureRows(PackedDib& dib, int type) {
    return cv::Mat(dib.height(), dib.width(), type, dib.bits(), dib.stride());
}

cv::Mat SampleRowsOf(const void* samples, int width, int height, int type) {
    return cv::Mat(height, width, type, const_cast<void*>(samples));
}

// Converts into the picture's memory; false when OpenCV would have put the result elsewhere.
bool ConvertInPlace(const cv::Mat& in, PackedDib& dib, int outType, int code) {
    const cv::Mat out = PictureRows(dib, outType);
    cv::Mat target = out;
    cv::cvtColor(in, target, code);
    return target.data == out.data;
}

PackedDib BottomFirstToDib(DWORD pattern, int width, int height, const void* samples, int depth) {
    const bool wide = depth > 8;
    PackedDib dib = PackedDib::Create(width, height, OutputBitCount(depth));
    if (!dib)
        return dib;
    const cv::Mat in = SampleRowsOf(samples, width, height, wide ? CV_16UC1 : CV_8UC1);
    const int code =
        pattern == kFourCC_YYYY ? cv::COLOR_GRAY2BGR : BayerCode(MosaicUpsideDown(pattern, height));
    if (!ConvertInPlace(in, dib, wide ? CV_16UC3 : CV_8UC3, code))
        return {};
    WidenToFullRange(dib, depth);
    return dib;
}

} // namespace

PackedDib DemosaicToDib(DWORD pattern, int width, int height, const void* samples, int depth,
                        SampleRows rows) {
    if (!samples || width < 2 || height < 2 || depth < 1 || depth > 16)
        return {};
    const bool mono = pattern == kFourCC_YYYY;
    if (!mono && BayerCode(pattern) < 0)
        return {};
    try {
        if (rows == SampleRows::BottomFirst)
            return BottomFirstToDib(pattern, width, height, samples, depth);
    } catch (const cv::Exception&) {
        return {};
    }
    PackedDib dib = PackedDib::Create(width, height, OutputBitCount(depth));
    const bool wide = depth > 8;
    const std::size_t sampleBytes = wide ? 2 : 1;
    const std::size_t rowBytes = std::size_t(width) * sampleBytes;
    if (!dib)
        return dib;
    try {
        if (mono) {
            // Row by row into place: no turned-over copy of the samples.
            const auto* src = static_cast<const std::uint8_t*>(samples);
            for (int y = 0; y < height; ++y) {
                const cv::Mat in(1, width, wide ? CV_16UC1 : CV_8UC1,
                                 const_cast<std::uint8_t*>(src + std::size_t(y) * rowBytes));
                cv::Mat out(1, width, wide ? CV_16UC3 : CV_8UC3, dib.topRow(y));
                cv::cvtColor(in, out, cv::COLOR_GRAY2BGR);
            }
            WidenToFullRange(dib, depth);
            return dib;
        }
        const cv::Mat out(height, width, wide ? CV_16UC3 : CV_8UC3, dib.bits(), dib.stride());
        // Every row is copied in, so the buffer is not zeroed first.
        const auto flipped = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * std::size_t(height));
        // The image's rows are stored bottom row first, so the samples are demosaiced upside down
        // straight into them.
        const auto* src = static_cast<const std::uint8_t*>(samples);
        for (int y = 0; y < height; ++y)
            std::memcpy(flipped.get() + std::size_t(height - 1 - y) * rowBytes,
                        src + std::size_t(y) * rowBytes, rowBytes);
        const cv::Mat in(height, width, wide ? CV_16UC1 : CV_8UC1, flipped.get(), rowBytes);
        cv::Mat target = out;
        cv::cvtColor(in, target, BayerCode(MosaicUpsideDown(pattern, height)));
        if (target.data != out.data)
            return {};
        WidenToFullRange(dib, depth);
    } catch (const cv::Exception&) {
        return {};
    }
    return dib;
}

PackedDib ColourSamplesToDib(const void* samples, int width, int height, int depth, SampleOrder order,
                             SampleRows rows) {
    if (!samples || width < 1 || height < 1 || depth < 1 || depth > 16)
        return {};
    PackedDib dib = PackedDib::Create(width, height, OutputBitCount(depth));
    const bool wide = depth > 8;
    if (!dib)
        return dib;
    const std::size_t rowBytes = std::size_t(width) * 3 * (wide ? 2 : 1);
    const auto* src = static_cast<const std::uint8_t*>(samples);
    const int type = wide ? CV_16UC3 : CV_8UC3;
    try {
        if (rows == SampleRows::BottomFirst) {
            const cv::Mat in = SampleRowsOf(samples, width, height, type);
            if (order == SampleOrder::Rgb) {
                if (!ConvertInPlace(in, dib, type, cv::COLOR_RGB2BGR))
                    return {};
            } else {
                cv::Mat out = PictureRows(dib, type);
                in.copyTo(out);
            }
            WidenToFullRange(dib, depth);
            return dib;
        }
        for (int y = 0; y < height; ++y) {
            const cv::Mat in(1, width, wide ? CV_16UC3 : CV_8UC3,
                             const_cast<std::uint8_t*>(src + std::size_t(y) * rowBytes));
            cv::Mat out(1, width, wide ? CV_16UC3 : CV_8UC3, dib.topRow(y));
            if (order == SampleOrder::Rgb)
                cv::cvtColor(in, out, cv::COLOR_RGB2BGR);
            else
                in.copyTo(out);
        }
        WidenToFullRange(dib, depth);
    } catch (const cv::Exception&) {
        return {};
    }
    return dib;
}
