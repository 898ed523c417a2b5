#pragma once
// Bilinear resampling of 24-bit images, vectorised across the pixels of a row.

#include "image/packed_dib.h"

#include <cstddef>
#include <cstdint>

// Fills `dst` (24-bit, its own size) from `src` by bilinear interpolation: destination pixel (j, i)
// samples the stored source position (j * ws / W, i * hs / H), with the sampler's arithmetic.
void bilinear_scale24(const PackedDib& src, PackedDib& dst);

// The two neighbours along one side of a sampled position and the fraction towards the second, as
// the sampler finds them (clamped into the picture; a picture one pixel across repeats its pixel).
struct BilinearNeighbours {
    int first, second;
    float fraction;
};
BilinearNeighbours bilinear_neighbours(float position, int size);

// The three bytes of the pixel at each of the n byte offsets into source row `s`, packed into `out`
// (3 n + 1 bytes: one byte past the last pixel may be written). Offsets before `wholeWords` are read
// four bytes at a time; the rest, which may reach the block's last pixel, three.
void gather_pixel_bytes(const std::uint8_t* s, const std::int32_t* offsets, std::size_t n,
                        std::size_t wholeWords, std::uint8_t* out);
