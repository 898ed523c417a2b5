#include "view/ui/view_display.h"

#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Shift that brings a sample of `significant` bits to 8 bits.
int sampleShift(int significant) {
    return std::clamp(significant - 8, 0, 8);
}

// Deep samples to 8 bits by dropping their low bits (truncation, as a shift would), saturating samples
// that carry more than their significant bits.
void shiftDown(const cv::Mat& src, cv::Mat& dst, int type, int shift) {
    const double scale = 1.0 / double(1 << shift);
    src.convertTo(dst, type, scale, shift ? -0.5 + 0.5 * scale : 0.0);
}

// A matrix over the block's rows in memory order (bottom row first); no copy.
cv::Mat rowsOf(const PackedDib& dib, int type) {
    return cv::Mat(dib.height(), dib.width(), type, const_cast<std::uint8_t*>(dib.bits()), dib.stride());
}

// An 8-bit picture whose colour table is the identity grey ramp (grey frames of cameras and SER files).
bool greyTable(const PackedDib& dib) {
    if (dib.bitCount() != 8 || dib.colorCount() < 256)
        return false;
    const RGBQUAD* table = dib.colorTable();
    for (std::uint32_t i = 0; i < 256; ++i)
        if (table[i].rgbBlue != i || table[i].rgbGreen != i || table[i].rgbRed != i)
            return false;
    return true;
}

bool plainRows(const PackedDib& dib) {
    return dib && dib.width() > 0 && dib.height() > 0 && dib.header()->biCompression == BI_RGB;
}

// One row of 8-bit grey, 24-bit or 32-bit samples as opaque 32-bit pixels, 16 at a time in vector
// registers (OpenCV's universal intrinsics): OpenCV's own converters write rows only in their order.
void rowToBgra(int bits, const std::uint8_t* from, std::uint32_t* to, int width) {
    int i = 0;
#if CV_SIMD128
    const cv::v_uint8x16 opaque = cv::v_setall_u8(255);
    auto* bytes = reinterpret_cast<std::uint8_t*>(to);
    for (; i + 16 <= width; i += 16) {
        cv::v_uint8x16 b, g, r, a;
        if (bits == 8) {
            b = g = r = cv::v_load(from + i);
        } else if (bits == 24) {
            cv::v_load_deinterleave(from + i * 3, b, g, r);
        } else {
            cv::v_load_deinterleave(from + i * 4, b, g, r, a);
        }
        cv::v_store_interleave(bytes + i * 4, b, g, r, opaque);
    }
#endif
    for (; i < width; ++i) {
        if (bits == 8) {
            to[i] = 0xFF000000u | from[i] * 0x010101u;
        } else {
            const std::uint8_t* p = from + i * (bits / 8);
            to[i] = 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
        }
    }
}

constexpr double kPixelsWorthThreads = 1 << 20;

// The picture's `region` at actual size into `out` (top row first), for 8-bit grey, 24- and 32-bit
// rows. The picture keeps its bottom row first: each row is converted straight into its turned-over
// place, one pass over the frame instead of a conversion and then a flip. The rows of a large region
// are shared out over OpenCV's threads in stripes as its own colour conversions share them.
void convertRowsTurnedOver(const PackedDib& source, const QRect& region, QImage& out) {
    const int bits = source.bitCount();
    const std::size_t left = std::size_t(region.left()) * std::size_t(bits / 8);
    std::uint8_t* const lines = out.bits();
    const std::size_t lineBytes = std::size_t(out.bytesPerLine());
    const auto convert = [&](const cv::Range& rows) {
        for (int j = rows.start; j < rows.end; ++j)
            rowToBgra(bits, source.topRow(region.top() + j) + left,
                      reinterpret_cast<std::uint32_t*>(lines + std::size_t(j) * lineBytes), region.width());
    };
    const double pixels = double(region.width()) * region.height();
    // A frame of a small camera converts in well under a millisecond on this thread: handing it to
    // the pool would make the painting wait for threads a busy machine schedules late.
    if (pixels < kPixelsWorthThreads)
        convert(cv::Range(0, region.height()));
    else
        cv::parallel_for_(cv::Range(0, region.height()), convert, pixels / double(1 << 16));
}
} // namespace

PackedDib ConvertForDisplay(const PackedDib& image, PackedDib recycled) {
    if (!plainRows(image))
        return {};
    const int bits = image.bitCount();
    const bool deepColour = dib_is_deep_color(bits);
    const bool deepGrey = bits >= 9 && bits <= 16;
    if (!deepColour && !deepGrey)
        return {};
    const int outBits = deepColour ? 24 : 8;
    // The next frame of a played recording has the same size: its conversion takes the last one's memory.
    const bool reusable = plainRows(recycled) && recycled.width() == image.width() &&
                          recycled.height() == image.height() && recycled.bitCount() == outBits;
    PackedDib out =
        reusable ? std::move(recycled) : PackedDib::Create(image.width(), image.height(), outBits);
    if (!out)
        return {};
    const int shift = sampleShift(deepColour ? bits / 3 : bits);
    const cv::Mat src = rowsOf(image, deepColour ? CV_16UC3 : CV_16UC1);
    cv::Mat dst = rowsOf(out, deepColour ? CV_8UC3 : CV_8UC1);
    shiftDown(src, dst, dst.type(), shift);
    return out;
}

QImage ScaledDisplayCopy(const PackedDib& source, QSize size, QImage recycled) {
    if (!plainRows(source) || size.isEmpty())
        return {};
    const int bits = source.bitCount();
    const bool deepColour = dib_is_deep_color(bits);
    const bool deepGrey = bits >= 9 && bits <= 16;
    if (bits != 24 && bits != 8 && !deepColour && !deepGrey)
        return {};
    // Rebuilding a copy of the same size (the image was edited) writes over the old one's memory:
    // fresh memory costs a page fault per 4 KiB on first write.
    const bool reusable =
        recycled.size() == size && recycled.format() == QImage::Format_RGB32 && recycled.isDetached();
    QImage copy = reusable ? std::move(recycled) : QImage(size, QImage::Format_RGB32);
    if (copy.isNull())
        return {};
    try {
        int type = CV_8UC3;
        if (bits == 8)
            type = CV_8UC1;
        else if (deepColour)
            type = CV_16UC3;
        else if (deepGrey)
            type = CV_16UC1;
        const cv::Mat src = rowsOf(source, type);
        // Kept between copies for the same reason (copies are built on the user-interface thread).
        thread_local cv::Mat scaled;
        cv::resize(src, scaled, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_AREA);
        if (deepColour || deepGrey) {
            // Deep samples are scaled first and brought to 8 bits afterwards: the same picture as
            // converting first, for a fraction of the work on a reduction.
            const int shift = sampleShift(deepColour ? bits / 3 : bits);
            shiftDown(scaled, scaled, deepColour ? CV_8UC3 : CV_8UC1, shift);
        }
        cv::Mat out(size.height(), size.width(), CV_8UC4, copy.bits(), copy.bytesPerLine());
        if (scaled.channels() == 3) {
            cv::cvtColor(scaled, out, cv::COLOR_BGR2BGRA);
        } else if (bits == 8) {
            // Through the colour table, so a palette image shown scaled keeps its colours.
            cv::Mat lut(1, 256, CV_8UC4, cv::Scalar(0, 0, 0, 255));
            const RGBQUAD* table = source.colorTable();
            const std::uint32_t count = std::min<std::uint32_t>(source.colorCount(), 256);
            for (std::uint32_t i = 0; i < count; ++i)
                lut.at<cv::Vec4b>(0, int(i)) = {table[i].rgbBlue, table[i].rgbGreen, table[i].rgbRed, 255};
            cv::Mat four;
            cv::cvtColor(scaled, four, cv::COLOR_GRAY2BGRA);
            cv::LUT(four, lut, out);
        } else {
            cv::cvtColor(scaled, out, cv::COLOR_GRAY2BGRA);
        }
        // The rows were scaled bottom-up; the area filter is symmetric, so flipping afterwards is exact.
        cv::flip(out, out, 0);
    } catch (const cv::Exception&) {
        return {};
    }
    return copy;
}

QImage StretchRegion(const PackedDib& source, ZoomRatio zoom, const QRect& region) {
    if (!plainRows(source) || region.isEmpty() || zoom.num <= 0 || zoom.den <= 0)
        return {};
    const int bits = source.bitCount();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return {};
    // Painting the same region again (a played video's next frame, a repaint) writes over the last
    // picture once its painter has let it go, instead of making and touching fresh memory each time.
    thread_local QImage reusable;
    if (reusable.size() != region.size() || !reusable.isDetached())
        reusable = QImage(region.size(), QImage::Format_RGB32);
    // Written while nobody else holds it; what is returned shares it until the caller lets it go.
    QImage& out = reusable;
    if (out.isNull())
        return {};
    const int w = source.width(), h = source.height();
    const bool grey = greyTable(source);
    if (zoom.num == zoom.den && (bits == 24 || bits == 32 || grey) && QRect(0, 0, w, h).contains(region)) {
        // Actual size: a straight conversion of the visible rows, the common case while panning and
        // while a grey recording plays.
        convertRowsTurnedOver(source, region, out);
        return out;
    }
    auto imageCoord = [&](int shown, int limit) {
        const std::int64_t v = std::int64_t(shown) * zoom.den / zoom.num;
        return int(std::clamp<std::int64_t>(v, 0, limit - 1));
    };
    std::vector<int> xs(std::size_t(region.width()));
    for (int i = 0; i < region.width(); ++i)
        xs[std::size_t(i)] = imageCoord(region.left() + i, w);

    std::array<std::uint32_t, 256> palette{};
    if (bits <= 8) {
        const RGBQUAD* table = source.colorTable();
        const std::uint32_t count = std::min<std::uint32_t>(source.colorCount(), 1u << bits);
        for (std::uint32_t i = 0; i < count; ++i)
            palette[i] = 0xFF000000u | std::uint32_t(table[i].rgbRed) << 16 |
                         std::uint32_t(table[i].rgbGreen) << 8 | table[i].rgbBlue;
        for (std::uint32_t i = count; i < 256; ++i)
            palette[i] = 0xFF000000u;
    }
    int previousSy = -1;
    for (int j = 0; j < region.height(); ++j) {
        auto* dst = reinterpret_cast<std::uint32_t*>(out.scanLine(j));
        const int sy = imageCoord(region.top() + j, h);
        if (sy == previousSy) {
            std::memcpy(dst, out.constScanLine(j - 1), std::size_t(region.width()) * 4);
            continue;
        }
        previousSy = sy;
        const std::uint8_t* row = source.topRow(sy);
        switch (bits) {
        case 24:
            for (int i = 0; i < region.width(); ++i) {
                const std::uint8_t* p = row + std::size_t(xs[std::size_t(i)]) * 3;
                dst[i] = 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            }
            break;
        case 32:
            for (int i = 0; i < region.width(); ++i) {
                const std::uint8_t* p = row + std::size_t(xs[std::size_t(i)]) * 4;
                dst[i] = 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            }
            break;
        case 8:
            for (int i = 0; i < region.width(); ++i)
                dst[i] = palette[row[xs[std::size_t(i)]]];
            break;
        default: { // 1 and 4 bits, most significant bits first
            const int perByte = 8 / bits, mask = (1 << bits) - 1;
            for (int i = 0; i < region.width(); ++i) {
                const int x = xs[std::size_t(i)];
                const int shift = 8 - bits * (x % perByte + 1);
                dst[i] = palette[(row[x / perByte] >> shift) & mask];
            }
        }
        }
    }
    return out;
}
