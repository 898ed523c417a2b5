/*
 * Runs a gradient between two colours through hue, lightness and saturation, and can write it into
 * the colour table of a grey picture. Both ends are converted once, the three components advance
 * by constant steps, and each colour after the first is converted back to packed RGB. The pseudo
 * colouring asks for one colour per table entry and rewrites only the table, so the pixels keep
 * their indices.
 */
#include "processing/hls_gradient.h"

#include "processing/dib_colour.h"
#include "processing/dib_grey.h"

#include <algorithm>

namespace {

HslColor hslOf(RgbValue rgb) {
    HslColor c;
    c.red = std::uint8_t(rgb >> 16);
    c.green = std::uint8_t(rgb >> 8);
    c.blue = std::uint8_t(rgb);
    c.ComputeHsl();
    // The record gives pure red the hue 360; as 0 a gradient from red runs through yellow and green
    // towards blue rather than back through magenta.
    if (c.hue >= 360)
        c.hue -= 360;
    return c;
}

RgbValue rgbOf(float hue, float saturation, float lightness) {
    if (saturation == 0) {
        const auto level = RgbValue(int(lightness * 255));
        return level << 16 | level << 8 | level;
    }
    // The upper channel bound; m1 lies as far below the lightness as m2 lies above it. Lightness
    // 0.75 with saturation 1 gives m2 = 1 and m1 = 0.5.
    const float m2 =
        lightness <= 0.5f ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const float m1 = 2 * lightness - m2;
    return RgbValue(HueToRgbChannel(m1, m2, hue + 120)) << 16 | RgbValue(HueToRgbChannel(m1, m2, hue)) << 8 |
           RgbValue(HueToRgbChannel(m1, m2, hue - 120));
}

} // namespace

std::vector<RgbValue> HlsGradient(RgbValue start, RgbValue end, int steps) {
    std::vector<RgbValue> colours;
    if (steps <= 0)
        return colours;
    colours.reserve(std::size_t(steps));
    colours.push_back(start & 0xFFFFFF);
    if (steps == 1)
        return colours;
    const HslColor a = hslOf(start), b = hslOf(end);
    // There is one interval fewer than colours, and the return for a single step keeps this
    // divisor from being zero. Hues 0 to 240 in 5 steps advance by 60.
    const float n = float(steps - 1);
    const float dh = (b.hue - a.hue) / n, ds = (b.saturation - a.saturation) / n,
                dl = (b.lightness - a.lightness) / n;
    float h = a.hue, s = a.saturation, l = a.lightness;
    for (int k = 1; k < steps; ++k) {
        // Repeated addition gathers rounding error; the clamps keep it from carrying a component
        // out of its range.
        h = std::clamp(h + dh, 0.0f, 360.0f);
        s = std::clamp(s + ds, 0.0f, 1.0f);
        l = std::clamp(l + dl, 0.0f, 1.0f);
        colours.push_back(rgbOf(h, s, l));
    }
    return colours;
}

bool dib_pseudo_colour(PackedDib& image, RgbValue start, RgbValue end) {
    // An empty picture counts as zero entries without its colour count being read.
    const int entries = image.empty() ? 0 : int(std::min<std::uint32_t>(image.colorCount(), 256));
    if (entries == 0 || image.bitCount() > 8 || dib_is_colour(&image))
        return false;
    const std::vector<RgbValue> colours = HlsGradient(start, end, entries);
    RGBQUAD* table = image.colorTable();
    for (int i = 0; i < entries; ++i) {
        table[i].rgbRed = std::uint8_t(colours[std::size_t(i)] >> 16);
        table[i].rgbGreen = std::uint8_t(colours[std::size_t(i)] >> 8);
        table[i].rgbBlue = std::uint8_t(colours[std::size_t(i)]);
        table[i].rgbReserved = 0;
    }
    return true;
}
