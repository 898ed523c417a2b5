#pragma once
// The fixed-point source grid of OpenCV's warpAffine with WARP_INVERSE_MAP, so that resampling
// here gives the library's pixels to the bit. A target pixel's source coordinates are its row's
// start plus its column's step, each rounded to 1/1024 pixel; bilinear and bicubic taps then cut
// them to 1/32 pixel (the weights' table), nearest-neighbour sampling to the nearest whole pixel.

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

inline constexpr int kEdfGridFractionBits = 5; // interpolated coordinates in 1/32 pixel
inline constexpr int kEdfGridFractions = 1 << kEdfGridFractionBits;
inline constexpr int kEdfGridMapBits = 10; // the map's steps along a row, in 1/1024 pixel
// What the row start adds before the coordinates are cut: half a fraction for interpolation,
// half a pixel for the nearest pixel.
inline constexpr int kEdfGridInterpolatedRounding = (1 << kEdfGridMapBits) / kEdfGridFractions / 2;
inline constexpr int kEdfGridNearestRounding = (1 << kEdfGridMapBits) / 2;

inline int EdfGridRounded(double v) {
    return int(std::lrint(v));
}

// The per-column steps of a row.
struct EdfGridSteps {
    std::vector<int> x, y; // per target column, in 1/1024 pixel

    EdfGridSteps(const cv::Matx23d& map, int width) : x(std::size_t(width)), y(std::size_t(width)) {
        constexpr double scale = 1 << kEdfGridMapBits;
        for (int c = 0; c < width; ++c) {
            x[std::size_t(c)] = EdfGridRounded(map(0, 0) * c * scale);
            y[std::size_t(c)] = EdfGridRounded(map(1, 0) * c * scale);
        }
    }
};

struct EdfGridRowStart {
    int x, y; // in 1/1024 pixel, with the rounding added
};

inline EdfGridRowStart EdfGridStartOf(const cv::Matx23d& map, int row, int rounding) {
    constexpr double scale = 1 << kEdfGridMapBits;
    return {EdfGridRounded((map(0, 1) * row + map(0, 2)) * scale) + rounding,
            EdfGridRounded((map(1, 1) * row + map(1, 2)) * scale) + rounding};
}

// Coordinates are kept as 16-bit whole pixels, as in the library's grid.
inline int EdfGridWholePixel(int fixed) {
    return std::clamp(fixed, -32768, 32767);
}
