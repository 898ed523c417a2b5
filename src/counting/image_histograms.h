#pragma once
// The histogram dialog's tables of an image: red, green, blue and luminosity counts of every level,
// their running sums and maxima, in one pass over the pixels. Counts are 64-bit, so no image
// overflows them.

#include <array>
#include <cstdint>

class PackedDib;

enum class ImageHistogramChannel : int { Luminosity = 0, Red = 1, Green = 2, Blue = 3 };

struct ImageHistograms {
    // Tables in the order red, green, blue, luminosity.
    std::array<std::array<std::uint64_t, 256>, 4> counts{};
    std::array<std::array<std::uint64_t, 256>, 4> cumulative{};
    std::array<std::uint64_t, 4> maxima{};
    std::uint64_t pixels = 0;

    // The table of a dialog channel (luminosity is the last table).
    static int TableOf(ImageHistogramChannel channel) {
        return channel == ImageHistogramChannel::Luminosity ? 3 : int(channel) - 1;
    }
    // Pixels whose level lies in low..high (either order).
    std::uint64_t CountBetween(ImageHistogramChannel channel, int low, int high) const;
};

// The luminosity level of a pixel: trunc(0.53 green + 0.36 red + 0.11 blue).
int HistogramLuminosity(int red, int green, int blue);

// Tables of a 1-, 4-, 8- or 24-bit image; every other bit count gives empty tables. Palette images
// take min(colour count, 2^bits) entries of their colour table; indices past them count as black.
ImageHistograms ComputeImageHistograms(const PackedDib& image);
