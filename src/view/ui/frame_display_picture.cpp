#include "view/ui/frame_display_picture.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Rows are converted a band at a time: the band is turned top row first into a small buffer that
// stays in cache, then converted by OpenCV's vectorised code into the picture's rows.
constexpr int kBandRows = 32;

bool HasGreyTable(const PackedDib& frame) {
    const RGBQUAD* table = frame.colorTable();
    if (std::min<std::uint32_t>(frame.colorCount(), 256) != 256)
        return false;
    for (std::uint32_t i = 0; i < 256; ++i)
        if (table[i].rgbBlue != i || table[i].rgbGreen != i || table[i].rgbRed != i)
            return false;
    return true;
}

// An 8-bit picture of another colour table, pixel by pixel through it.
void ThroughColourTable(const PackedDib& frame, QImage& shown) {
    std::array<std::uint32_t, 256> table{};
    const RGBQUAD* colours = frame.colorTable();
    const std::uint32_t count = std::min<std::uint32_t>(frame.colorCount(), 256);
    for (std::uint32_t i = 0; i < count; ++i)
        table[i] = kOpaque | std::uint32_t(colours[i].rgbBlue) | std::uint32_t(colours[i].rgbGreen) << 8 |
                   std::uint32_t(colours[i].rgbRed) << 16;
    for (int y = 0; y < frame.height(); ++y) {
        const std::uint8_t* in = frame.topRow(y);
        auto* out = reinterpret_cast<std::uint32_t*>(shown.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            out[x] = table[in[x]];
    }
}

} // namespace

bool FrameToDisplayPicture(const PackedDib& frame, QImage& shown) {
    if (!frame || frame.header()->biCompression != BI_RGB || frame.width() <= 0 || frame.height() <= 0)
        return false;
    const int bits = frame.bitCount();
    const bool deep = bits >= 9 && bits <= 16;
    if (bits != 8 && bits != 24 && !deep)
        return false;
    const int width = frame.width(), height = frame.height();
    if (shown.width() != width || shown.height() != height || shown.format() != QImage::Format_RGB32)
        shown = QImage(width, height, QImage::Format_RGB32);
    if (shown.isNull())
        return false;
    if (bits == 8 && !HasGreyTable(frame)) {
        ThroughColourTable(frame, shown);
        return true;
    }
    const int shift = std::clamp(bits - 8, 0, 8);
    const double scale = 1.0 / double(1 << shift);
    const int type = bits == 24 ? CV_8UC3 : deep ? CV_16UC1 : CV_8UC1;
    const int code = bits == 24 ? cv::COLOR_BGR2BGRA : cv::COLOR_GRAY2BGRA;
    const cv::Mat rows(height, width, type, const_cast<std::uint8_t*>(frame.bits()), frame.stride());
    cv::Mat out(height, width, CV_8UC4, shown.bits(), std::size_t(shown.bytesPerLine()));
    thread_local cv::Mat eight, turned;
    try {
        for (int first = 0; first < height; first += kBandRows) {
            const int count = std::min(kBandRows, height - first);
            // Memory rows first .. first + count - 1 are the picture's rows height - first - count ..
            // height - first - 1 from the top, in the opposite order.
            cv::Mat band = rows.rowRange(first, first + count);
            if (deep) {
                // Truncating shift; samples above their significant bits saturate, as stills show them.
                band.convertTo(eight, CV_8U, scale, shift ? -0.5 + 0.5 * scale : 0.0);
                band = eight;
            }
            cv::flip(band, turned, 0);
            cv::Mat target = out.rowRange(height - first - count, height - first);
            cv::cvtColor(turned, target, code);
        }
    } catch (const cv::Exception&) {
        return false;
    }
    return true;
}
