#pragma once
// The HLS colour adjustment of 24-bit pixel rows, vectorised across pixels.

#include <cstddef>
#include <cstdint>

// The amounts of the HLS adjustment: a hue turn in degrees (0..360), a lightness factor and the
// saturation change (scaled by 1 + change when the change is negative, raised by it otherwise).
struct HlsAdjustment {
    double hueTurn = 0;
    double lightnessFactor = 1;
    double saturationChange = 0;
};

// Adjusts `count` pixels stored blue, green, red in place.
void hls_adjust_pixels(std::uint8_t* pixels, std::size_t count, const HlsAdjustment& adjustment);

// level / 255 for a byte level, the same double as the division, found by multiplying: 1/255 is
// split into a part whose products with a level are exact and a small rest, and the one rounding of
// their sum lands where the division's does for every level (the tests check all 256).
constexpr double kUnitHigh = 0x1.01010101p-8, kUnitLow = 0x1.010102p-48;
inline double unit_level(int level) {
    return double(level) * kUnitHigh + double(level) * kUnitLow;
}
