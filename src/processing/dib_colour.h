#pragma once
// Colour operations on packed images: the colour-model adjustment, highlights / shadows, clearing
// or keeping one channel, and the small HSL record of the gradient painters.

#include "processing/dib_support.h"

#include <cstdint>

// Colour models of dib_color_adjust.
enum class ColourModel { Rgb = 0, Cmyk = 1, Hsi = 2, Hls = 3 };
// Channel numbers of dib_filter_color / dib_extract_color: 1 red, 2 green, 3 blue.

bool dib_color_adjust(PackedDib& image, int model, double a, double b, double c);
bool dib_hms(PackedDib& image, int highlights, int middle, int shadows);
void dib_highlights(PackedDib& image, int amount);
void dib_shadows(PackedDib& image, int amount);
bool dib_filter_color(PackedDib& image, int channel);
bool dib_extract_color(DibSlot slot, int channel);

struct HslColor {
    // Laid out like a COLORREF so the four bytes can be read as one.
    std::uint8_t red = 0, green = 0, blue = 0, spare = 0;
    float hue = 0, saturation = 0, lightness = 0;
    bool computed = false;

    void ComputeHsl();
};

int HueToRgbChannel(float m1, float m2, float hue);
