/*
 * Computes one destination pixel per call for a resize or a rotation. Each entry point splits a
 * source position into a whole pixel and a fraction, blends the colours around it as floats, and
 * lets write clamp the blend and store it as bytes or as the nearest palette entry. No state is
 * kept between calls.
 */
#include "processing/samplers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Colour {
    float b = 0, g = 0, r = 0;
};

// Blue, green and red of a stored source pixel (palette pixels through their entry).
Colour sample(const PackedDib& src, int x, int y) {
    const std::uint8_t* row = src.row(y);
    const int bits = src.bitCount();
    if (bits == 24) {
        const std::uint8_t* p = row + 3 * x;
        return {float(p[0]), float(p[1]), float(p[2])};
    }
    const int i = dibx::get_index(row, x, bits);
    // The unsigned cast turns a negative index into a huge one, so one test covers both ends; an
    // index outside the table reads as black.
    if (std::uint32_t(i) >= dibx::table_entries(src))
        return {};
    const RGBQUAD e = src.colorTable()[i];
    return {float(e.rgbBlue), float(e.rgbGreen), float(e.rgbRed)};
}

// Negative bicubic weights can push a blend below 0 or above 255. The negated test also sends NaN
// to 0, and the cast drops the fraction: 254.9 becomes 254.
std::uint8_t channel_byte(float v) {
    if (!(v > 0))
        return 0;
    return std::uint8_t(std::min(v, 255.0f));
}

void write(PackedDib& dst, int x, int y, const Colour& c, const dibx::Palette* palette) {
    std::uint8_t* row = dst.row(y);
    const int bits = dst.bitCount();
    const std::uint8_t b = channel_byte(c.b), g = channel_byte(c.g), r = channel_byte(c.r);
    if (bits == 24) {
        row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
        return;
    }
    // An indexed destination without a palette is left unwritten.
    if (palette)
        dibx::set_index(row, x, bits, palette->nearest(r, g, b));
}

Colour bilinear(const PackedDib& src, int x0, int y0, float fx, float fy) {
    const int ws = src.width(), hs = src.height();
    const int c0 = std::max(0, std::min(x0, ws - 2)), r0 = std::max(0, std::min(y0, hs - 2));
    // A picture one pixel wide or high repeats its only column or row.
    const int c1 = std::min(c0 + 1, ws - 1), r1 = std::min(r0 + 1, hs - 1);
    const Colour p00 = sample(src, c0, r0), p01 = sample(src, c0, r1), p10 = sample(src, c1, r0),
                 p11 = sample(src, c1, r1);
    // First digit column, second digit row. The weights sum to 1: fx 0.25 and fy 0.5 give 0.375,
    // 0.375, 0.125 and 0.125.
    const float w00 = (1 - fx) * (1 - fy), w01 = (1 - fx) * fy, w10 = fx * (1 - fy), w11 = fx * fy;
    return {w00 * p00.b + w01 * p01.b + w10 * p10.b + w11 * p11.b,
            w00 * p00.g + w01 * p01.g + w10 * p10.g + w11 * p11.g,
            w00 * p00.r + w01 * p01.r + w10 * p10.r + w11 * p11.r};
}

Colour bicubic(const PackedDib& src, int x0, int y0, float fx, float fy) {
    const int ws = src.width(), hs = src.height();
    // Weights of columns x0 - 1 to x0 + 2 by their distance. For fx 0.5 they are -0.125, 0.625,
    // 0.625 and -0.125, which sum to 1, so flat areas keep their colour.
    const std::array<float, 4> wx{bicubic_weight(1 + fx), bicubic_weight(fx), bicubic_weight(1 - fx),
                                  bicubic_weight(2 - fx)};
    const std::array<float, 4> wy{bicubic_weight(1 + fy), bicubic_weight(fy), bicubic_weight(1 - fy),
                                  bicubic_weight(2 - fy)};
    Colour out;
    for (int j = 0; j < 4; ++j) {
        // Near the border the block repeats the outermost row or column.
        const int y = std::clamp(y0 - 1 + j, 0, hs - 1);
        for (int i = 0; i < 4; ++i) {
            const int x = std::clamp(x0 - 1 + i, 0, ws - 1);
            const Colour p = sample(src, x, y);
            const float w = wx[std::size_t(i)] * wy[std::size_t(j)];
            out.b += w * p.b, out.g += w * p.g, out.r += w * p.r;
        }
    }
    return out;
}

} // namespace

// The two cubics meet at 0 at distance 1, and the outer one ends at 0 at distance 2.
float bicubic_weight(float x) {
    const float a = std::fabs(x);
    if (a < 1)
        return 1 - 2 * a * a + a * a * a;
    if (a < 2)
        return 4 - 8 * a + 5 * a * a - a * a * a;
    return 0;
}

void resize_sample_pixel(float sx, float sy, int x0, int y0, int dx, int dy, const PackedDib& source,
                         PackedDib& dest, const dibx::Palette* palette, int interpolation) {
    if (interpolation != 1 && interpolation != 2)
        return;
    const float fx = sx - float(x0), fy = sy - float(y0);
    // Width and height themselves pass this clamp; both samplers clamp again before they read.
    const int cx = std::clamp(x0, 0, source.width()), cy = std::clamp(y0, 0, source.height());
    const Colour c = interpolation == 1 ? bilinear(source, cx, cy, fx, fy) : bicubic(source, cx, cy, fx, fy);
    write(dest, dx, dy, c, palette);
}

void rotate_sample_pixel(float cosT, float sinT, const dibx::Palette* palette, int dx, int dy,
                         int interpolation, const PackedDib& source, PackedDib& dest) {
    const int ws = source.width(), hs = source.height();
    // Offsets from the destination's centre. With cosine 1 and sine 0, a destination 100 wide and
    // a source 60 wide, dx 50 gives a = 0 and sx = 30.
    const float a = float(dx - dest.width() / 2);
    const float b = float(dest.height() / 2 - dy);
    const float sx = a * cosT + b * sinT + float(ws / 2);
    const float sy = float(hs / 2) - (b * cosT - a * sinT);
    const int x0 = int(sx), y0 = int(sy);
    if (x0 < 0 || x0 >= ws || y0 < 0 || y0 >= hs)
        return;
    const float fx = sx - float(x0), fy = sy - float(y0);
    const Colour c = interpolation == 0 ? bilinear(source, x0, y0, fx, fy) : bicubic(source, x0, y0, fx, fy);
    write(dest, dx, dy, c, palette);
}
