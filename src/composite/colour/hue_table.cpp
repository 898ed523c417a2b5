/*
 * Computes the colours of a hue picker and maps colours and gradient columns back to hues. The
 * index into the table is the turn away from the base's hue, so it equals the hue itself only when
 * the base's hue is 0, as with the default red.
 */
#include "composite/colour/hue_table.h"

#include "processing/dib_colour.h"

#include <algorithm>

namespace {

COLORREF ColourOfHue(float hue, float saturation, float lightness) {
    if (saturation == 0) {
        const auto v = BYTE(lightness * 255);
        return RGB(v, v, v);
    }
    // Pure red has saturation 1 and lightness 0.5, so m2 is 1 and m1 is 0, the widest spread
    // between channels.
    const float m2 = lightness <= 0.5f ? lightness + saturation * lightness
                                       : lightness + saturation - saturation * lightness;
    const float m1 = 2 * lightness - m2;
    return RGB(BYTE(HueToRgbChannel(m1, m2, hue + 120)), BYTE(HueToRgbChannel(m1, m2, hue)),
               BYTE(HueToRgbChannel(m1, m2, hue - 120)));
}

} // namespace

HueTable BuildHueTable(COLORREF base) {
    HslColor hsl;
    hsl.red = GetRValue(base);
    hsl.green = GetGValue(base);
    hsl.blue = GetBValue(base);
    hsl.ComputeHsl();
    const float baseHue = std::clamp(hsl.hue, 0.0f, 360.0f);
    const float saturation = std::clamp(hsl.saturation, 0.0f, 1.0f);
    const float lightness = std::clamp(hsl.lightness, 0.0f, 1.0f);
    HueTable table{};
    for (int i = 0; i < 360; ++i) {
        float hue = float(i) + baseHue;
        // The sum stays below 720, so one subtraction is enough: a base hue of 120 at index 240
        // wraps to 0.
        if (hue >= 360)
            hue -= 360;
        table[std::size_t(i)] = ColourOfHue(hue, saturation, lightness);
    }
    return table;
}

int FindNearestHue(COLORREF colour, COLORREF base) {
    const HueTable table = BuildHueTable(base);
    int best = 0;
    double bestDistance = 1e300;
    for (int i = 0; i < 360; ++i) {
        const double dr = double(GetRValue(table[i])) - GetRValue(colour);
        const double dg = double(GetGValue(table[i])) - GetGValue(colour);
        const double db = double(GetBValue(table[i])) - GetBValue(colour);
        const double d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// At width 180 column 90 gives 180, and column 180, just past the end, is held at 359. The product
// is 64-bit because a wide column times 360 could overflow an int.
int HueOfColumn(int column, int width) {
    return width <= 0 ? 0 : std::min(359, int(std::int64_t(column) * 360 / width));
}
