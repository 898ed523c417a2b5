/*
 * Answers questions about the colours of an image and converts it to the two plain forms, 24-bit
 * colour and 8-bit grey. `Fotrix_ConvertTo24` reads palette, deep colour and 9 to 16-bit grey
 * sources, and `Fotrix_ConvertToGrey8` builds on it for sources without a shorter way. Deeper
 * samples are scaled by the range that `Fotrix_SignificantBits` reports. Converted images have a
 * positive height, so their rows run bottom-up whatever the source did.
 */
#include "sdk/imagefile/codec_internal.h"

#include "image/grey_table.h"
#include "image/palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Sample of a deep or 16-bit image scaled to 8 bits with rounding (4095 -> 255, 16 -> 1 at 12 bits).
inline std::uint8_t To8(std::uint16_t v, std::uint32_t max) {
    // Samples above the nominal range are clamped; scaled, they could pass 255 and wrap in the
    // cast.
    if (v >= max)
        return 255;
    return std::uint8_t((std::uint32_t(v) * 255u + max / 2) / max);
}

std::uint16_t ReadLe16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

} // namespace

namespace fotrix {

bool IsGreyIdentity(const PackedDib& image) {
    return Fotrix_IsGreyPalette(image);
}

bool IsMosaic(const PackedDib& image) {
    return image && dib_is_bayer_fourcc(image.header()->biCompression);
}

// Turns the blue-first DIB table into packed red, green, blue triples, three bytes for each of the
// `colorCount` entries.
std::vector<std::uint8_t> PaletteRgb(const PackedDib& image) {
    std::vector<std::uint8_t> rgb;
    const std::uint32_t n = image.colorCount();
    const RGBQUAD* table = image.colorTable();
    rgb.reserve(n * 3);
    for (std::uint32_t i = 0; i < n; ++i) {
        rgb.push_back(table[i].rgbRed);
        rgb.push_back(table[i].rgbGreen);
        rgb.push_back(table[i].rgbBlue);
    }
    return rgb;
}

} // namespace fotrix

// A mosaic is refused whatever its colour table holds, because its samples are not finished grey
// values.
bool Fotrix_IsGreyPalette(const PackedDib& image) {
    return !fotrix::IsMosaic(image) && HasIdentityGreyTable(image);
}

// Checks only that each entry is neutral, not its place in the table, so an inverted ramp passes
// here.
bool Fotrix_IsGreyTable(const PackedDib& image) {
    if (!image || image.bitCount() > 8)
        return false;
    const RGBQUAD* t = image.colorTable();
    for (std::uint32_t i = 0; i < image.colorCount(); ++i)
        if (t[i].rgbRed != t[i].rgbGreen || t[i].rgbGreen != t[i].rgbBlue)
            return false;
    return true;
}

// Scans pixels until the first coloured one. The order of rows does not matter, and the fourth
// byte of 32-bit pixels is ignored.
bool Fotrix_IsGreyContent(const PackedDib& image) {
    if (!image || (image.bitCount() != 24 && image.bitCount() != 32))
        return false;
    const int step = image.bitCount() / 8;
    const int rows = std::abs(image.height());
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* p = image.row(y);
        for (int x = 0; x < image.width(); ++x, p += step)
            if (p[0] != p[1] || p[1] != p[2])
                return false;
    }
    return true;
}

// Bits per channel: a deep colour depth covers three channels, so 48 gives 16, while 12-bit grey
// gives 12. Palette, 24-bit and 32-bit images give 8, and an empty image 0.
int Fotrix_SignificantBits(const PackedDib& image) {
    if (!image)
        return 0;
    const int bits = image.bitCount();
    if (dib_is_deep_color(bits))
        return bits / 3;
    if (bits >= 9 && bits <= 16)
        return bits;
    return 8;
}

PackedDib Fotrix_ConvertTo24(const PackedDib& image) {
    if (!image)
        return {};
    const int w = image.width();
    const int rows = std::abs(image.height());
    PackedDib out = PackedDib::Create(w, rows, 24);
    if (!out)
        return out;
    const int bits = image.bitCount();
    // The largest sample value, 4095 for 12 bits. Only the deep colour and 9 to 16-bit branches
    // use it.
    const std::uint32_t max = (1u << Fotrix_SignificantBits(image)) - 1;
    const RGBQUAD* table = bits <= 8 ? image.colorTable() : nullptr;
    const std::uint32_t colors = image.colorCount();
    // Top-down sources (negative height) are turned the right way up here.
    const bool topDown = image.height() < 0;
    for (int y = 0; y < rows; ++y) {
        // With three top-down rows, output row 0 reads source row 2, the bottom of the picture.
        const std::uint8_t* s = image.row(topDown ? rows - 1 - y : y);
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < w; ++x, d += 3) {
            if (table) {
                const RGBQUAD c = PaletteColourAt(table, colors, std::uint32_t(PaletteIndexAt(s, x, bits)));
                d[0] = c.rgbBlue;
                d[1] = c.rgbGreen;
                d[2] = c.rgbRed;
            } else if (bits == 24 || bits == 32) {
                const std::uint8_t* p = s + std::size_t(x) * (bits / 8);
                d[0] = p[0];
                d[1] = p[1];
                d[2] = p[2];
            } else if (dib_is_deep_color(bits)) {
                // Deep colour takes three 16-bit samples per pixel, blue first as in the output,
                // whatever the nominal depth.
                const std::uint8_t* p = s + std::size_t(x) * 6;
                d[0] = To8(ReadLe16(p), max);
                d[1] = To8(ReadLe16(p + 2), max);
                d[2] = To8(ReadLe16(p + 4), max);
            } else { // 9..16-bit grey
                d[0] = d[1] = d[2] = To8(ReadLe16(s + std::size_t(x) * 2), max);
            }
        }
    }
    return out;
}

PackedDib Fotrix_ConvertToGrey8(const PackedDib& image) {
    if (!image)
        return {};
    // A top-down grey image is not cloned, since the result must be bottom-up; it goes through the
    // conversion below.
    if (Fotrix_IsGreyPalette(image) && image.height() > 0)
        return image.Clone();
    const int w = image.width();
    const int rows = std::abs(image.height());
    PackedDib out = PackedDib::Create(w, rows, 8);
    if (!out)
        return out;
    const int bits = image.bitCount();
    // Deep grey is scaled directly, which saves the 24-bit copy in between. Mosaics are kept out
    // of this branch.
    if (bits >= 9 && bits <= 16 && !fotrix::IsMosaic(image)) {
        const std::uint32_t max = (1u << bits) - 1;
        const bool topDown = image.height() < 0;
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* s = image.row(topDown ? rows - 1 - y : y);
            std::uint8_t* d = out.row(y);
            for (int x = 0; x < w; ++x)
                d[x] = To8(ReadLe16(s + std::size_t(x) * 2), max);
        }
        return out;
    }
    PackedDib rgb = Fotrix_ConvertTo24(image);
    if (!rgb)
        return {};
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* s = rgb.row(y);
        std::uint8_t* d = out.row(y);
        // The weights for blue, green and red add up to 1000, so white stays 255, and the 500
        // rounds to nearest. Pure red gives (76245 + 500) / 1000 = 76.
        for (int x = 0; x < w; ++x, s += 3)
            d[x] = std::uint8_t((114u * s[0] + 587u * s[1] + 299u * s[2] + 500u) / 1000u);
    }
    return out;
}
