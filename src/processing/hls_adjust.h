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
