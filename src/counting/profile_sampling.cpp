/*
 * Reads colour samples straight from the rows of a DIB at the points of a walk, and reduces a
 * sample to one grey value. SampleProfile asks Readable about the format before it reads a pixel,
 * because ReadPixel takes whatever its other branches leave over as 16-bit grey. Samples keep the
 * image's own depth, so they mean little without the maximum returned beside them.
 */
#include "counting/profile_sampling.h"

#include "image/packed_dib.h"
#include "measure/objects/object_kind.h"

#include <algorithm>
#include <cstring>

namespace {

// Copying the bytes avoids a misaligned 16-bit read, which a cast of the pointer could cause.
std::uint16_t Read16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

ProfileSample ReadPixel(const PackedDib& image, const std::uint8_t* row, int x, std::uint32_t entries) {
    const int bits = image.bitCount();
    switch (bits) {
    case 24:
    case 32: {
        const std::uint8_t* p = row + std::size_t(x) * std::size_t(bits / 8);
        // A DIB stores blue first, so the bytes are turned round; the fourth byte of a 32-bit
        // pixel is ignored.
        return {p[2], p[1], p[0]};
    }
    case 1:
    case 4:
    case 8: {
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits. With 4 bits, x = 4 gives byte 2 and shift
        // 4, and x = 5 the same byte and shift 0.
        const int shift = 8 - bits * (x % perByte + 1);
        const std::uint32_t index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
        if (index >= entries || !image.colorTable())
            return {};
        const RGBQUAD c = image.colorTable()[index];
        return {c.rgbRed, c.rgbGreen, c.rgbBlue};
    }
    default:
        break;
    }
    // Deep colour takes three 16-bit words a pixel, blue first, whatever its nominal bit count.
    if (dib_is_deep_color(bits)) {
        const std::uint8_t* p = row + std::size_t(x) * 6;
        return {Read16(p + 4), Read16(p + 2), Read16(p)};
    }
    const std::uint16_t grey = Read16(row + std::size_t(x) * 2); // grey of 9 to 16 bits
    return {grey, grey, grey};
}

std::uint16_t MaximumOf(int bits) {
    switch (bits) {
    case 30:
        return 1023;
    case 36:
        return 4095;
    case 42:
        return 16383;
    case 48:
        return 65535;
    default:
        // 12 bits give 4095. Palette images get 255, as their samples are the 8-bit colours of the
        // table and not the indices.
        return bits > 8 && bits <= 16 ? std::uint16_t((1u << bits) - 1) : 255;
    }
}

bool Readable(const PackedDib& image) {
    const BITMAPINFOHEADER& h = *image.header();
    if (h.biCompression != BI_RGB)
        return false;
    const int bits = h.biBitCount;
    return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32 || dib_is_deep_color(bits) ||
           (bits > 8 && bits <= 16);
}

} // namespace

bool IsProfileShapeKind(int kind) {
    return kind == ObjectKind::Line || kind == ObjectKind::Polygon || kind == ObjectKind::RandomCurve ||
           kind == ObjectKind::MultipointCurve || kind == ObjectKind::MultiSegmentLine;
}

bool IsClosedProfileShapeKind(int kind) {
    return kind == ObjectKind::Polygon;
}

ProfileSamples SampleProfile(const PackedDib& image, const std::vector<QPoint>& walk) {
    ProfileSamples out;
    if (image.empty() || walk.size() < 2 || !Readable(image))
        return out;
    const int width = image.width(), height = image.height();
    // An 8-bit image with 16 colours gets 16 entries, so a stray index of 200 reads as black and
    // not from beyond the table.
    const std::uint32_t entries =
        image.bitCount() <= 8 ? std::min<std::uint32_t>(image.colorCount(), 1u << image.bitCount()) : 0;
    out.values.reserve(walk.size());
    for (const QPoint& p : walk) {
        // Skipped points leave no gap, so values[i] need not belong to walk[i].
        if (p.x() < 0 || p.y() < 0 || p.x() >= width || p.y() >= height)
            continue;
        out.values.push_back(ReadPixel(image, image.topRow(p.y()), p.x(), entries));
    }
    if (!out.values.empty())
        out.maximum = MaximumOf(image.bitCount());
    return out;
}

int ProfileLuminance(const ProfileSample& s) {
    return int(0.299 * s.red + 0.587 * s.green + 0.114 * s.blue) & 0xFFFF;
}

int ProfileBrightness(const ProfileSample& s, int maximum) {
    // The terms are added in another order than in ProfileLuminance. That can change the last bit
    // of the sum, and truncation can turn it into a difference of 1, so merging the two may shift
    // exported values.
    return std::min(maximum, int(0.587 * s.green + 0.299 * s.red + 0.114 * s.blue));
}
