#pragma once
// The histograms of equalisation: counts of the bytes of 8-bit rows, or of the luminance bins
// (0.299 r + 0.587 g + 0.114 b in doubles, truncated) of 24-bit rows.

#include <array>
#include <cstdint>
#include <vector>

// The luminance of a pixel stored blue, green, red: the products of the levels added red, green,
// blue, as doubles.
double pixel_luminance(const std::uint8_t* pixel);
int luminance_bin(double luminance);

// Counts rows into 256 bins. Four counters per bin, used in turn, so that runs of equal values do
// not wait on one counter; 32-bit counters, so at most 2^31 values between two calls of total().
class BinCounts {
public:
    // Adds the `width` bytes (bytesPerPixel 1) or 24-bit pixels (3) from `row`.
    void add_row(const std::uint8_t* row, int width, int bytesPerPixel);
    std::array<std::int64_t, 256> total() const;
    void clear() { counts_ = {}; }

private:
    std::array<std::array<std::int32_t, 256>, 4> counts_{};
    std::vector<std::uint8_t> bins_, whole_;
};
