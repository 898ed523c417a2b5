#pragma once
// Bilinear resampling of 24-bit images, vectorised across the pixels of a row.

#include "image/packed_dib.h"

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
