// The HLS adjustment of Foley and van Dam's double hexcone ("Computer Graphics: Principles and
// Practice"): each pixel to hue, lightness and saturation, the amounts applied, and back. Pixels are
// taken in blocks: the bytes are spread into one array per channel (level / 255 from a table), the
// conversion runs as branch-free loops over the block (selects instead of branches, one division per
// quotient whatever the case, so that the compiler uses the vector units), and the levels are
// gathered back. The arithmetic is that of colour_space.cpp, operation for operation in double
// precision: many exact levels lie on a half, so any other arithmetic would round some colours the
// other way.

#include "processing/hls_adjust.h"

#include "processing/dib_support.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::size_t kBlock = 256;
using Real = double;

template <typename T> struct Block {
    T r[kBlock], g[kBlock], b[kBlock];
    T h[kBlock], m1[kBlock], m2[kBlock];
    std::int32_t red[kBlock], green[kBlock], blue[kBlock];
};

// Hue in degrees (-1 for greys, as the double conversion gives), then the two bounds m1 <= m2 of
// the adjusted lightness and saturation.
template <typename T> DIB_VECTOR_CLONES void to_bounds(Block<T>& k, std::size_t n, const HlsAdjustment& a) {
    const T turn = a.hueTurn, factor = a.lightnessFactor, change = a.saturationChange;
    for (std::size_t i = 0; i < n; ++i) {
        const T r = k.r[i], g = k.g[i], b = k.b[i];
        const T mx = std::max(std::max(r, g), b), mn = std::min(std::min(r, g), b);
        const T l = (mx + mn) * T(0.5), d = mx - mn;
        const bool grey = mx == mn;
        // Each quotient's operands are picked first, so that one division serves every case, and
        // every division is done (with a harmless divisor for greys) so that the loop has no branch.
        const T spread = l < T(0.5) ? mx + mn : 2 - mx - mn;
        const T saturation = d / (grey ? T(1) : spread);
        const T s = grey ? T(0) : saturation;
        const T rise = r == mx ? g - b : g == mx ? b - r : r - g;
        const T sector = r == mx ? T(0) : g == mx ? T(2) : T(4);
        T h = (rise / (grey ? T(1) : d) + sector) * 60;
        h = h < 0 ? h + 360 : h > 360 ? h - 360 : h;
        k.h[i] = (grey ? T(-1) : h) + turn;
        const T la = std::min(std::max(l * factor, T(0)), T(1));
        const T sa = std::min(std::max(change < 0 ? s * (1 + change) : s + change, T(0)), T(1));
        const T m2 = la <= T(0.5) ? la * (1 + sa) : la + sa - la * sa;
        k.m2[i] = m2;
        k.m1[i] = 2 * la - m2;
    }
}

// One channel's level at hue + offset, rounded to the nearest level and kept inside 0..255.
template <typename T>
DIB_VECTOR_CLONES void channel_levels(const Block<T>& k, std::size_t n, T offset, std::int32_t* out) {
    for (std::size_t i = 0; i < n; ++i) {
        T hue = k.h[i] + offset;
        hue = hue > 360 ? hue - 360 : hue < 0 ? hue + 360 : hue;
        const T m1 = k.m1[i], m2 = k.m2[i];
        const T along = hue < 60 ? hue : 240 - hue; // into the rising or the falling sixth
        const T sloped = m1 + (m2 - m1) * along / 60;
        const T v = hue < 60 ? sloped : hue < 180 ? m2 : hue < 240 ? sloped : m1;
        // Truncation by conversion: the same as std::trunc for these small values.
        out[i] = std::min(std::max(std::int32_t(v * 255 + T(0.5)), 0), 255);
    }
}

// level / 255 for every byte level: the same quotients as dividing, without the divisions.
const std::array<Real, 256>& unit_levels() {
    static const std::array<Real, 256> table = [] {
        std::array<Real, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[std::size_t(v)] = Real(v) / 255;
        return t;
    }();
    return table;
}

} // namespace

void hls_adjust_pixels(std::uint8_t* pixels, std::size_t count, const HlsAdjustment& adjustment) {
    using T = Real;
    static thread_local Block<T> k;
    for (std::size_t first = 0; first < count; first += kBlock) {
        const std::size_t n = std::min(kBlock, count - first);
        std::uint8_t* p = pixels + 3 * first;
        for (std::size_t i = 0; i < n; ++i) {
            k.b[i] = unit_levels()[p[3 * i]];
            k.g[i] = unit_levels()[p[3 * i + 1]];
            k.r[i] = unit_levels()[p[3 * i + 2]];
        }
        to_bounds(k, n, adjustment);
        channel_levels(k, n, T(120), k.red);
        channel_levels(k, n, T(0), k.green);
        channel_levels(k, n, T(-120), k.blue);
        for (std::size_t i = 0; i < n; ++i) {
            p[3 * i] = std::uint8_t(k.blue[i]);
            p[3 * i + 1] = std::uint8_t(k.green[i]);
            p[3 * i + 2] = std::uint8_t(k.red[i]);
        }
    }
}
