/*
 * Scales the three channels of a bitmap in place so that their sums over a reference rectangle
 * become equal. The entry point checks the geometry and picks the sample type from the bit depth;
 * the template then sums the rectangle in a first pass and applies the gains to the whole image in
 * a second. Sums are checked between the passes, so a failed call leaves the pixels untouched.
 */
#include "sdk/camera/image_white_balance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

template <class Sample>
int balance(std::uint8_t* bits, int width, int height, int left, int top, int right, int bottom,
            double maximum) {
    // Rounds the row up to 4 bytes: five 8-bit pixels take 15 bytes, so the stride is 16.
    const std::size_t stride = (std::size_t(width) * 3 * sizeof(Sample) + 3) & ~std::size_t(3);
    auto pixelRow = [&](int y) { return reinterpret_cast<Sample*>(bits + std::size_t(y) * stride); };
    std::array<double, 3> sums{};
    for (int y = top; y <= bottom; ++y) {
        const Sample* row = pixelRow(y);
        for (int x = left; x <= right; ++x)
            for (int c = 0; c < 3; ++c)
                sums[std::size_t(c)] += double(row[3 * x + c]);
    }
    if (std::any_of(sums.begin(), sums.end(), [](double s) { return s <= 0; }))
        return -1;
    const double grey = (sums[0] + sums[1] + sums[2]) / 3;
    std::array<double, 3> gains{};
    for (std::size_t c = 0; c < 3; ++c)
        gains[c] = grey / sums[c];
    for (int y = 0; y < height; ++y) {
        Sample* row = pixelRow(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                Sample& v = row[3 * x + c];
                // For 8-bit sums of 100, 200 and 300 the first gain is 2, so a sample of 200 stops
                // at 255.
                v = Sample(std::min(maximum, std::floor(double(v) * gains[std::size_t(c)] + 0.5)));
            }
    }
    return 0;
}

} // namespace

int DllAwbOnePush(std::uint8_t* bits, int width, int height, int left, int top, int right, int bottom,
                  int bitsPerChannel) {
    height = std::abs(height);
    if (!bits || width <= 0 || height <= 0 || left < 0 || top < 0 || right < left || bottom < top ||
        right >= width || bottom >= height)
        return -1;
    if (bitsPerChannel == 8)
        return balance<std::uint8_t>(bits, width, height, left, top, right, bottom, 255);
    if (bitsPerChannel >= 10 && bitsPerChannel <= 16)
        return balance<std::uint16_t>(bits, width, height, left, top, right, bottom,
                                      double((1 << bitsPerChannel) - 1));
    return -1;
}
