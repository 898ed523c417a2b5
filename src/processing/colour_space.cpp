/*
 * Converts colours between bytes and two hue-based triples in doubles, with hue in degrees and the
 * other values as fractions of one. Both forward conversions give greys zero saturation and a hue
 * of -1; both inverses test saturation first, so that marker is not used as an angle. The bytes
 * returned all pass through byte_of, which clamps and truncates, so callers wanting rounding add
 * 0.5 beforehand.
 */
#include "processing/colour_space.h"
#include "image/hue.h"

#include <algorithm>
#include <cmath>

namespace {
std::uint8_t byte_of(double v) {
    // The negated test also sends NaN to 0, as it has no defined conversion to a byte.
    if (!(v > 0))
        return 0;
    return std::uint8_t(std::trunc(std::min(v, 255.0)));
}
constexpr double kDegreesPerRadian = 57.29577951308238;
} // namespace

HlsValue rgb_to_hls(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
    const double r = R / 255.0, g = G / 255.0, b = B / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    HlsValue v;
    v.l = (mx + mn) * 0.5;
    if (mx == mn) {
        v.s = 0;
        v.h = -1;
        return v;
    }
    const double d = mx - mn;
    v.s = v.l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    double base;
    // Red is tested first, so magenta (255, 0, 255) gives base -1, then -60 degrees, wrapped to
    // 300 below.
    if (r == mx)
        base = (g - b) / d;
    else if (g == mx)
        base = (b - r) / d + 2;
    else
        base = (r - g) / d + 4;
    v.h = base * 60;
    if (v.h < 0)
        v.h += 360;
    else if (v.h > 360)
        v.h -= 360;
    return v;
}

double hls_channel(double m1, double m2, double h) {
    return HueToRgbLevel(m1, m2, h);
}

RgbBytes hls_to_rgb(double h, double l, double s) {
    if (s == 0) {
        const std::uint8_t grey = byte_of(std::trunc(l * 255 + 0.5));
        return {grey, grey, grey};
    }
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    return {byte_of(hls_channel(m1, m2, h + 120)), byte_of(hls_channel(m1, m2, h)),
            byte_of(hls_channel(m1, m2, h - 120))};
}

HsiValue rgb_to_hsi(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
    const double r = R / 255.0, g = G / 255.0, b = B / 255.0;
    HsiValue v;
    v.i = (r + g + b) / 3;
    const double mn = std::min({r, g, b}), mx = std::max({r, g, b});
    v.s = v.i < 0.00001 ? 0 : 1 - 3 * mn / (r + g + b);
    if (mx == mn) {
        v.s = 0;
        v.h = -1;
        return v;
    }
    // Rounding can carry q just past 1 or -1, where acos gives NaN, hence the limits below.
    const double q = ((r - g) + (r - b)) * 0.5 / std::sqrt((r - g) * (r - g) + (r - b) * (g - b));
    double theta;
    if (q > 1)
        theta = 0;
    else if (q < -1)
        theta = 3.1415926535;
    else
        theta = std::acos(q);
    theta *= kDegreesPerRadian;
    // acos reaches only 0 to 180: pure blue gives 120, mirrored here to 240.
    v.h = g < b ? 360 - theta : theta;
    return v;
}

RgbBytes hsi_to_rgb(double h, double s, double i) {
    if (s == 0) {
        const std::uint8_t grey = byte_of(std::trunc(i * 255 + 0.5));
        return {grey, grey, grey};
    }
    if (h > 360)
        h -= 360;
    if (h < 0)
        h += 360;
    const double k = (1 - s) / 3;
    const auto t = [s](double a) {
        return (1 + s * std::cos(a / kDegreesPerRadian) / std::cos((60 - a) / kDegreesPerRadian)) / 3;
    };
    double r, g, b;
    if (h > 0 && h <= 120) {
        r = t(h);
        b = k;
        g = 1 - (r + b);
    } else if (h > 120 && h <= 240) {
        g = t(h - 120);
        r = k;
        b = 1 - (r + g);
    } else {
        // Hue 0 lands here too: t(-240) equals k, leaving red the rest.
        b = t(h - 240);
        g = k;
        r = 1 - (g + b);
    }
    const double mx = std::max({r, g, b});
    // The shares sum to 1, so 3 i scales them to levels; if the largest would pass 1, all shrink
    // together, keeping their ratios.
    const double f = 3 * i * mx > 1 ? 1 / mx : 3 * i;
    const auto channel = [f](double c) { return byte_of(std::trunc(c * 255 * f + 0.5)); };
    return {channel(r), channel(g), channel(b)};
}
