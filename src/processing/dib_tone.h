#pragma once
// Tone operations on packed images. Each works on the whole image in place and returns true on
// success; on failure the image is unchanged. Palette images change their colour table.

#include "image/packed_dib.h"

#include <array>

using ToneTable = std::array<int, 256>;

bool dib_apply_curves(PackedDib& image, const ToneTable& master, const ToneTable& red, const ToneTable& green,
                      const ToneTable& blue);
bool dib_range(PackedDib& image, int& low, int& high);
bool dib_auto_range(PackedDib& image, int& low, int& high);
bool dib_brightness(PackedDib& image, int amount);
bool dib_contrast(PackedDib& image, int amount);
bool dib_gamma(PackedDib& image, double gamma);
bool dib_auto_contrast(PackedDib& image, double lowFraction, double highFraction);
bool dib_auto_level(PackedDib& image, double lowFraction, double highFraction);
bool dib_invert(PackedDib& image);

// The shared stretch: below low 0, above high 255, else (v - low) * 255 / (high - low).
int dib_stretch(int v, int low, int high);
// Percentile search over a 256-bin histogram with the thresholds (already truncated).
void dib_percentiles(const std::array<std::int64_t, 256>& histogram, std::int64_t lowThreshold,
                     std::int64_t highThreshold, int& low, int& high);
