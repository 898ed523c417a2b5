#pragma once
// Pictures the benchmarks work on: smooth shading with noise, so that filters, conversions and
// previews meet realistic data rather than flat or random pixels.

#include "image/packed_dib.h"

#include <cstdint>
#include <random>

namespace bench {

inline PackedDib ShadedNoisyPicture(int width, int height, unsigned seed) {
    PackedDib dib = PackedDib::Create(width, height, 24);
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = dib.row(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                p[3 * x + c] = std::uint8_t(((x >> (c + 3)) + (y >> 4) * (c + 1) + (rng() & 31)) & 0xFF);
    }
    return dib;
}

} // namespace bench
