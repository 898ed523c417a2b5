/*
 * Turns a picture of three bytes per pixel grey or negative, or mirrors it, in place. Every row is
 * found from `stride`, so rows may be padded; the grey, negative and left-to-right passes never
 * touch the padding. No state is kept between calls.
 */
#include "sdk/capture/marker.h"

#include <algorithm>
#include <cstring>
#include <vector>

void marker_grey(std::uint8_t* pixels, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = pixels + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x, p += 3) {
            // Rec. 601 weights of blue, green and red in fixed point.
            const int v = (p[0] * 117 + p[1] * 601 + p[2] * 306 + 512) >> 10;
            // The weights add up to 1024, so the result fits a byte: white gives (255 * 1024 +
            // 512) >> 10 = 255. The 512 rounds to nearest.
            p[0] = p[1] = p[2] = std::uint8_t(v);
        }
    }
}

void marker_negative(std::uint8_t* pixels, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = pixels + std::size_t(y) * std::size_t(stride);
        for (int i = 0; i < width * 3; ++i)
            p[i] = std::uint8_t(255 - p[i]);
    }
}

void marker_flip(std::uint8_t* pixels, int width, int height, int stride, int direction) {
    if (direction == 1) {
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = pixels + std::size_t(y) * std::size_t(stride);
            for (int l = 0, r = width - 1; l < r; ++l, --r)
                std::swap_ranges(row + 3 * l, row + 3 * l + 3, row + 3 * r);
        }
    } else if (direction == 2) {
        // Whole strides are exchanged, padding included, so the last row must have its padding in
        // the buffer too. An odd height leaves the middle row in place.
        std::vector<std::uint8_t> line(static_cast<std::size_t>(stride));
        for (int t = 0, b = height - 1; t < b; ++t, --b) {
            std::uint8_t* top = pixels + std::size_t(t) * std::size_t(stride);
            std::uint8_t* bottom = pixels + std::size_t(b) * std::size_t(stride);
            std::memcpy(line.data(), top, line.size());
            std::memcpy(top, bottom, line.size());
            std::memcpy(bottom, line.data(), line.size());
        }
    }
}
