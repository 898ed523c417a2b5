#pragma once
// Luminance operations: colour test, histograms, grey scale, binary threshold and best-fit level.

#include "processing/dib_support.h"

#include <array>

using Histogram256 = std::array<int, 256>;

// Histogram kinds of dib_histogram.
enum HistogramKind { kHistogramRed = 1, kHistogramGreen = 2, kHistogramBlue = 3, kHistogramLuminance = 4 };

bool dib_is_colour(const PackedDib* image);
bool dib_histogram(const PackedDib& image, Histogram256& counts, int kind);
bool dib_gray_scale(DibSlot slot);
bool dib_binary(DibSlot slot, int threshold);
int dib_best_threshold(const PackedDib& image);

// The two luminance forms kept apart: integer weights for grey scale and histograms, single
// precision for the thresholds.
inline int luminance_int(int r, int g, int b) {
    return (30 * r + 59 * g + 11 * b) / 100;
}
inline float luminance_float(int r, int g, int b) {
    return (0.3f * float(r) + 0.59f * float(g)) + 0.11f * float(b);
}
