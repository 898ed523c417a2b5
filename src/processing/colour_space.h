#pragma once
// Conversions between 8-bit RGB and the HLS and HSI models used by the colour adjustment.
// Hue in degrees (-1 for a grey colour without hue), the other components in 0..1.

#include <cstdint>

struct HlsValue {
    double h = 0, l = 0, s = 0;
};
struct HsiValue {
    double h = 0, s = 0, i = 0;
};
struct RgbBytes {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const RgbBytes&) const = default;
};

HlsValue rgb_to_hls(std::uint8_t r, std::uint8_t g, std::uint8_t b);
RgbBytes hls_to_rgb(double h, double l, double s);
double hls_channel(double m1, double m2, double h);
HsiValue rgb_to_hsi(std::uint8_t r, std::uint8_t g, std::uint8_t b);
RgbBytes hsi_to_rgb(double h, double s, double i);
