/*
 * Turns raw sensor or colour samples into packed pictures with OpenCV. DemosaicInto and
 * ColourSamplesInto check their arguments, let PrepareOutput keep or replace the picture, convert
 * into its rows and finish with WidenToFullRange; the two ToDib functions wrap them around a new
 * picture. Frames given bottom row first take one whole-frame conversion, while others are turned
 * over on the way, row by row or, for a mosaic, through a flipped copy. No state is kept between
 * calls.
 */
#include "files/ser_demosaic.h"

#include "image/picture_for_overwrite.h"

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <memory>

int DemosaicBitCount(int depth) {
    if (depth <= 8)
        return 24;
    // Depth 12 gives 36 when the system knows that count; depth 11 would need 33 and falls to 48.
    return dib_is_deep_color(3 * depth) ? 3 * depth : 48;
}

void WidenToFullRange(PackedDib& dib, int depth) {
    // A deep-colour picture, such as 36 bits for depth 12, keeps its samples unscaled, and depth
    // 16 already fills the word.
    if (depth <= 8 || depth >= 16 || dib.bitCount() != 48)
        return;
    cv::Mat all(dib.height(), dib.width(), CV_16UC3, dib.bits(), dib.stride());
    // At depth 11 the factor is 32, so the largest sample, 2047, becomes 65504. The samples are
    // overwritten, so a second call would scale them again.
    all *= double(1 << (16 - depth));
}

DWORD MosaicUpsideDown(DWORD pattern, int height) {
    // With an odd height the last row is of the same kind as the first, so the name stays. With 4
    // rows of RGGB the last row is G B, so the turned frame starts as GBRG.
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
    // For RGGB the cell from the second row and column reads B G over G R, hence BayerBG. Mono
    // also gives -1, so callers must handle it before asking.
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

// `picture` made ready for a frame of this size and depth: kept when it already has them (its memory
// is used again, as playback reads every frame into one picture), else a new one. Every row is
// written by the caller.
bool PrepareOutput(PackedDib& picture, int width, int height, int depth) {
    const int bits = DemosaicBitCount(depth);
    // A kept picture still holds the previous frame, so a conversion that fails later can leave
    // old pixels in it.
    if (picture && picture.width() == width && picture.height() == height && picture.bitCount() == bits &&
        picture.header()->biCompression == BI_RGB)
        return true;
    picture = CreatePictureForOverwrite(width, height, bits);
    return bool(picture);
}

// Samples stored bottom row first have the picture's own row order: the whole frame goes through one
// conversion straight into the picture.
cv::Mat PictureRows(PackedDib& dib, int type) {
    return cv::Mat(dib.height(), dib.width(), type, dib.bits(), dib.stride());
}

// Wraps the samples without copying, so they must outlive the Mat. The const_cast is there because
// Mat takes a writable pointer; use the result as input only.
cv::Mat SampleRowsOf(const void* samples, int width, int height, int type) {
    return cv::Mat(height, width, type, const_cast<void*>(samples));
}

// Converts into the picture's memory; false when OpenCV would have put the result elsewhere.
bool ConvertInPlace(const cv::Mat& in, PackedDib& dib, int outType, int code) {
    const cv::Mat out = PictureRows(dib, outType);
    // A second header on the same pixels: cvtColor keeps this memory when size and type fit and
    // otherwise allocates anew, which the comparison of data pointers detects.
    cv::Mat target = out;
    cv::cvtColor(in, target, code);
    return target.data == out.data;
}

bool BottomFirstToDib(PackedDib& dib, DWORD pattern, int width, int height, const void* samples, int depth) {
    const bool wide = depth > 8;
    if (!PrepareOutput(dib, width, height, depth))
        return false;
    const cv::Mat in = SampleRowsOf(samples, width, height, wide ? CV_16UC1 : CV_8UC1);
    // The pattern names the picture's top-left cell, but the first row in memory is the bottom
    // one, so the mosaic is renamed to match. DemosaicInto has already refused unknown patterns.
    const int code =
        pattern == kFourCC_YYYY ? cv::COLOR_GRAY2BGR : BayerCode(MosaicUpsideDown(pattern, height));
    if (!ConvertInPlace(in, dib, wide ? CV_16UC3 : CV_8UC3, code))
        return false;
    WidenToFullRange(dib, depth);
    return true;
}

} // namespace

PackedDib DemosaicToDib(DWORD pattern, int width, int height, const void* samples, int depth,
                        SampleRows rows) {
    PackedDib dib;
    if (!DemosaicInto(dib, pattern, width, height, samples, depth, rows))
        return {};
    return dib;
}

bool DemosaicInto(PackedDib& dib, DWORD pattern, int width, int height, const void* samples, int depth,
                  SampleRows rows) {
    // Two rows and two columns are the least that hold a whole mosaic cell; mono is held to the
    // same limit.
    if (!samples || width < 2 || height < 2 || depth < 1 || depth > 16)
        return false;
    const bool mono = pattern == kFourCC_YYYY;
    if (!mono && BayerCode(pattern) < 0)
        return false;
    try {
        if (rows == SampleRows::BottomFirst)
            return BottomFirstToDib(dib, pattern, width, height, samples, depth);
    } catch (const cv::Exception&) {
        return false;
    }
    if (!PrepareOutput(dib, width, height, depth))
        return false;
    const bool wide = depth > 8;
    const std::size_t sampleBytes = wide ? 2 : 1;
    const std::size_t rowBytes = std::size_t(width) * sampleBytes;
    try {
        // A grey pixel needs no neighbours, so rows can be converted singly; a mosaic takes
        // colours from adjacent rows and must be converted whole.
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
            return true;
        }
        const cv::Mat out(height, width, wide ? CV_16UC3 : CV_8UC3, dib.bits(), dib.stride());
        // Every row is copied in, so the buffer is not zeroed first.
        const auto flipped = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * std::size_t(height));
        // The image's rows are stored bottom row first, so the samples are demosaiced upside down
        // straight into them.
        const auto* src = static_cast<const std::uint8_t*>(samples);
        // With 4 rows, sample row 0 lands in buffer row 3 and sample row 3 in buffer row 0.
        for (int y = 0; y < height; ++y)
            std::memcpy(flipped.get() + std::size_t(height - 1 - y) * rowBytes,
                        src + std::size_t(y) * rowBytes, rowBytes);
        const cv::Mat in(height, width, wide ? CV_16UC1 : CV_8UC1, flipped.get(), rowBytes);
        cv::Mat target = out;
        cv::cvtColor(in, target, BayerCode(MosaicUpsideDown(pattern, height)));
        if (target.data != out.data)
            return false;
        WidenToFullRange(dib, depth);
    } catch (const cv::Exception&) {
        return false;
    }
    return true;
}

PackedDib ColourSamplesToDib(const void* samples, int width, int height, int depth, SampleOrder order,
                             SampleRows rows) {
    PackedDib dib;
    if (!ColourSamplesInto(dib, samples, width, height, depth, order, rows))
        return {};
    return dib;
}

bool ColourSamplesInto(PackedDib& dib, const void* samples, int width, int height, int depth,
                       SampleOrder order, SampleRows rows) {
    // No neighbouring pixels are needed here, so a single row or column is accepted, unlike in
    // DemosaicInto.
    if (!samples || width < 1 || height < 1 || depth < 1 || depth > 16)
        return false;
    if (!PrepareOutput(dib, width, height, depth))
        return false;
    const bool wide = depth > 8;
    // 640 pixels at depth 12 take 640 x 3 x 2 = 3840 bytes, which is also the step between packed
    // sample rows.
    const std::size_t rowBytes = std::size_t(width) * 3 * (wide ? 2 : 1);
    const auto* src = static_cast<const std::uint8_t*>(samples);
    const int type = wide ? CV_16UC3 : CV_8UC3;
    try {
        if (rows == SampleRows::BottomFirst) {
            const cv::Mat in = SampleRowsOf(samples, width, height, type);
            if (order == SampleOrder::Rgb) {
                if (!ConvertInPlace(in, dib, type, cv::COLOR_RGB2BGR))
                    return false;
            } else {
                // Blue-green-red is already the picture's order, so a copy is enough; it follows
                // the stride of each Mat, so the picture's rows may be padded.
                cv::Mat out = PictureRows(dib, type);
                in.copyTo(out);
            }
            WidenToFullRange(dib, depth);
            return true;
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
        return false;
    }
    return true;
}
