// Local equalisation against a plain version written the straightforward way (per pixel, in
// doubles, as the operation was first built): the fast one must give the same bytes.

#include "image_helpers.h"
#include "processing/filters.h"

#include "support/every_vector_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace imgtest;

namespace {

enum class Curve { Linear, Exp, Log, BestFit };

// The negated comparison sends NaN to 0 along with zero and negatives, and capping at 255 before
// the cast keeps the conversion in range. Fractions are cut, not rounded: 254.9 gives 254.
std::uint8_t plain_byte(double v) {
    if (!(v > 0))
        return 0;
    return std::uint8_t(std::trunc(std::min(v, 255.0)));
}

double plain_curve(Curve curve, double x) {
    if (curve == Curve::Linear)
        return 255 * x;
    if (curve == Curve::Exp)
        return 50 * std::log(163.3133 * x + 1);
    const double e = std::exp(1.0);
    return std::exp(x * std::log(e + 255)) - e;
}

double plain_luminance(Rgb p) {
    return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
}

// Needs high > low, which plain_tile ensures by returning early on narrow ranges. Integer division
// truncates: with low 50 and high 150, level 100 gives 50 * 255 / 100 = 127.
std::uint8_t plain_stretch(int v, int low, int high) {
    if (v < low)
        return 0;
    if (v > high)
        return 255;
    return std::uint8_t(std::clamp((v - low) * 255 / (high - low), 0, 255));
}

// One tile [x0, x1) x [y0, y1) in picture coordinates, equalised on its own histogram.
void plain_tile(PackedDib& image, int x0, int x1, int y0, int y1, Curve curve) {
    const bool rgb = image.bitCount() == 24;
    std::array<double, 256> hist{};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ++hist[std::size_t(rgb ? std::clamp(int(plain_luminance(px24(image, x, y))), 0, 255)
                                   : px8(image, x, y))];
    // Dividing by the tile's own pixel count makes the last entry 1 whatever the tile's size.
    std::array<double, 256> cdf{};
    double sum = 0;
    for (std::size_t k = 0; k < 256; ++k) {
        sum += hist[k];
        cdf[k] = sum / (double(x1 - x0) * double(y1 - y0));
    }
    int low = 0, high = 0;
    if (curve == Curve::BestFit) {
        while (low < 255 && !(cdf[std::size_t(low)] > 0.03))
            ++low;
        // high is the level just below the first one whose share reaches 0.97; the max covers a
        // tile where level 0 alone reaches it.
        int k = 0;
        while (k < 256 && !(cdf[std::size_t(k)] >= 0.97))
            ++k;
        high = std::max(0, k - 1);
        // Also catches high below low: a flat tile of level 90 gives low 90 and high 89, and stays
        // unchanged. Past this point the stretch cannot divide by zero.
        if (high - low <= 4)
            return;
    }
    // The histogram is complete by now, so pixels can be overwritten in place.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!rgb) {
                const int v = px8(image, x, y);
                set8(image, x, y,
                     curve == Curve::BestFit ? plain_stretch(v, low, high)
                                             : plain_byte(plain_curve(curve, cdf[std::size_t(v)])));
                continue;
            }
            const Rgb p = px24(image, x, y);
            const double yv = plain_luminance(p);
            // Black stays black, and the division by yv below is avoided.
            if (yv <= 0)
                continue;
            double target;
            if (curve == Curve::BestFit)
                target = yv < low ? 0 : yv > high ? 255 : (yv - low) * 255 / (high - low);
            else
                target = plain_curve(curve, cdf[std::size_t(std::clamp(int(yv), 0, 255))]);
            // One factor for all three channels keeps their ratios until a channel is capped:
            // (200, 100, 30) at q = 1.5 becomes (255, 150, 45).
            const double q = target / yv;
            set24(image, x, y, {plain_byte(p.r * q), plain_byte(p.g * q), plain_byte(p.b * q)});
        }
}

void plain_equalize_local(PackedDib& image, int tile, Curve curve) {
    const int w = image.width(), h = image.height();
    // The last column and row absorb the remainder: 331 x 257 with tile 64 gives 5 x 4 tiles, the
    // last one 75 x 65. A tile larger than either side leaves the picture untouched.
    const int columns = w / tile, rows = h / tile;
    for (int j = 0; j < rows; ++j)
        for (int k = 0; k < columns; ++k)
            plain_tile(image, k * tile, k == columns - 1 ? w : (k + 1) * tile, j * tile,
                       j == rows - 1 ? h : (j + 1) * tile, curve);
}

} // namespace

TEST(EqualizeLocal, MatchesThePlainVersion) {
    ForEveryVectorLevel([&](VectorLevel) {
        struct Case {
            Curve curve;
            bool (*op)(PackedDib&, int);
            int bits, tile;
        };
        for (const Case& c :
             {Case{Curve::Linear, dib_equalize_local, 24, 64},
              Case{Curve::Exp, dib_equalize_local_exp, 24, 50},
              Case{Curve::Log, dib_equalize_local_log, 24, 77},
              Case{Curve::BestFit, dib_equalize_local_best_fit, 24, 40},
              Case{Curve::Linear, dib_equalize_local, 8, 64}, Case{Curve::Exp, dib_equalize_local_exp, 8, 50},
              Case{Curve::BestFit, dib_equalize_local_best_fit, 8, 40}}) {
            // Curve and depth in one number: 308 is BestFit at 8 bits.
            SCOPED_TRACE(int(c.curve) * 100 + c.bits);
            // Random levels over a gradient, so that tiles differ, with black, white and greys sprinkled in.
            PackedDib image = random_image(331, 257, c.bits, 11);
            for (int y = 0; y < 257; ++y)
                for (int x = 0; x < 331; ++x) {
                    const int ramp = (x + 2 * y) / 4, pick = (x * 7 + y * 3) % 23;
                    if (c.bits == 8) {
                        set8(image, x, y,
                             pick == 0   ? 0
                             : pick == 1 ? 255
                                         : (px8(image, x, y) / 3 + ramp) % 256);
                        continue;
                    }
                    const Rgb p = px24(image, x, y);
                    set24(image, x, y,
                          pick == 0   ? Rgb{0, 0, 0}
                          : pick == 1 ? Rgb{255, 255, 255}
                          : pick == 2
                              ? Rgb{ramp % 256, ramp % 256, ramp % 256}
                              : Rgb{(p.r / 3 + ramp) % 256, (p.g / 3 + ramp) % 256, (p.b / 2 + ramp) % 256});
                }
            // Cloned before the operation runs, since both versions work in place and need the
            // same input.
            PackedDib want = image.Clone();
            plain_equalize_local(want, c.tile, c.curve);
            ASSERT_TRUE(c.op(image, c.tile));
            EXPECT_TRUE(same_pixels(image, want));
        }
    });
}
