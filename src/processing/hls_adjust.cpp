// The HLS adjustment of Foley and van Dam's double hexcone ("Computer Graphics: Principles and
// Practice"): each pixel to hue, lightness and saturation, the amounts applied, and back. Pixels are
// taken in blocks: the bytes are spread into one array per channel, the whole round trip runs as one
// branch-free loop over the block (selects instead of branches, one division per quotient whatever
// the case, so that the compiler uses the vector units), and the levels are gathered back. The
// arithmetic is that of colour_space.cpp, operation for operation in double precision: many exact
// levels lie on a half, so any other arithmetic would round some colours the other way.

#include "processing/hls_adjust.h"

#include "platform/vector_versions.h"
#include "processing/dib_support.h"

#include <algorithm>

namespace {

constexpr std::size_t kBlock = 256;

struct Block {
    std::int32_t red[kBlock], green[kBlock], blue[kBlock];
};

// The hue folded into 0..360 (one turn either side): the two cases exclude each other.
inline double folded(double hue) {
    const double up = hue < 0 ? hue + 360 : hue;
    return hue > 360 ? hue - 360 : up;
}

// One channel's level at hue + offset, rounded to the nearest level and kept inside 0..255.
inline std::int32_t channel_level(double hue, double m1, double m2) {
    // Chains of selects are written one select at a time, each on a plain comparison (the
    // conditions exclude each other or the later wins, as in the chain), so that each becomes one
    // blend instead of a blend over combined masks.
    hue = folded(hue);
    const double along = hue < 60 ? hue : 240 - hue; // into the rising or the falling sixth
    const double sloped = m1 + (m2 - m1) * along / 60;
    double v = hue < 240 ? sloped : m1;
    v = hue < 180 ? m2 : v;
    v = hue < 60 ? sloped : v;
    // Truncation by conversion: the same as std::trunc for these small values.
    return std::min(std::max(std::int32_t(v * 255 + 0.5), 0), 255);
}

// AVX-512: 102-107 ms against 189-200 at AVX2 and 646-686 at the baseline for the round trip of
// 20 MP (bench/README.md, "Vector levels").
// The round trip of every pixel of the block, in place.
SCOPE_VECTOR_VERSIONS_AVX512(void, adjust_block, (Block & k, std::size_t n, const HlsAdjustment& a),
                             (k, n, a)) {
    const double turn = a.hueTurn, factor = a.lightnessFactor, change = a.saturationChange;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = unit_level(k.red[i]), g = unit_level(k.green[i]), b = unit_level(k.blue[i]);
        const double mx = std::max(std::max(r, g), b), mn = std::min(std::min(r, g), b);
        const double l = (mx + mn) * 0.5, d = mx - mn;
        const bool grey = mx == mn;
        // Each quotient's operands are picked first, so that one division serves every case, and
        // every division is done (with a harmless divisor for greys) so that the loop has no branch.
        const double spread = l < 0.5 ? mx + mn : 2 - mx - mn;
        const double saturation = d / (grey ? 1.0 : spread);
        const double s = grey ? 0.0 : saturation;
        double rise = g == mx ? b - r : r - g, sector = g == mx ? 2.0 : 4.0;
        rise = r == mx ? g - b : rise;
        sector = r == mx ? 0.0 : sector;
        double h = folded((rise / (grey ? 1.0 : d) + sector) * 60);
        // Hue in degrees (-1 for greys, as the per-colour conversion gives), then the two bounds
        // m1 <= m2 of the adjusted lightness and saturation.
        h = (grey ? -1.0 : h) + turn;
        const double la = std::min(std::max(l * factor, 0.0), 1.0);
        const double sa = std::min(std::max(change < 0 ? s * (1 + change) : s + change, 0.0), 1.0);
        const double m2 = la <= 0.5 ? la * (1 + sa) : la + sa - la * sa;
        const double m1 = 2 * la - m2;
        k.red[i] = channel_level(h + 120, m1, m2);
        k.green[i] = channel_level(h + 0.0, m1, m2);
        k.blue[i] = channel_level(h - 120, m1, m2);
    }
}

SCOPE_VECTOR_VERSIONS_AVX512(void, spread, (const std::uint8_t* __restrict p, std::size_t n, Block& k),
                             (p, n, k)) {
    for (std::size_t i = 0; i < n; ++i) {
        k.blue[i] = p[3 * i];
        k.green[i] = p[3 * i + 1];
        k.red[i] = p[3 * i + 2];
    }
}

SCOPE_VECTOR_VERSIONS_AVX512(void, gather, (const Block& k, std::size_t n, std::uint8_t* __restrict p),
                             (k, n, p)) {
    for (std::size_t i = 0; i < n; ++i) {
        p[3 * i] = std::uint8_t(k.blue[i]);
        p[3 * i + 1] = std::uint8_t(k.green[i]);
        p[3 * i + 2] = std::uint8_t(k.red[i]);
    }
}

} // namespace

void hls_adjust_pixels(std::uint8_t* pixels, std::size_t count, const HlsAdjustment& adjustment) {
    static thread_local Block k;
    for (std::size_t first = 0; first < count; first += kBlock) {
        const std::size_t n = std::min(kBlock, count - first);
        std::uint8_t* p = pixels + 3 * first;
        spread(p, n, k);
        adjust_block(k, n, adjustment);
        gather(k, n, p);
    }
}
