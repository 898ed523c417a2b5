#pragma once
// Automatic brightness and contrast for a colour composite: the levels that stretch the luminance
// between its 1st and 99th percentile to the full range (gamma stays neutral).

#include "composite/colour/colour_levels.h"
#include "image/packed_dib.h"

#include <array>
#include <cstdint>

using LuminanceHistogram = std::array<std::uint64_t, 256>;

// Counts round(0.587 G + 0.299 R + 0.114 B) of every pixel of an 8-bit (through its colour table)
// or 24-bit image; false, with the counters at 0, for other depths and no image.
bool BuildLuminanceHistogram(const PackedDib& image, LuminanceHistogram& counts);

// Neutral when the image spans fewer than 10 levels or cannot be counted.
ChannelLevels BestFitLevels(const PackedDib& image);
