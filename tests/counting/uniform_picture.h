#pragma once
// A 24-bit picture whose every pixel is one colour.

#include "image/packed_dib.h"

inline PackedDib UniformPicture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    PackedDib dib = PackedDib::Create(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = dib.row(y) + x * 3;
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    return dib;
}
