#pragma once
// Bilinear resampling of 24-bit images in 16-bit integers, for sizes whose sampled positions all lie
// on multiples of a small power of one half.

#include "image/packed_dib.h"

// Fills `dst` (24-bit, its own size) from `src` as bilinear_scale24 does, byte for byte, when every
// column's and row's fraction is a multiple of 1/2^kx and 1/2^ky with kx + ky <= 8 (enlarging or
// reducing by powers of two, reducing by whole numbers); returns false, writing nothing, otherwise.
bool bilinear_scale24_dyadic(const PackedDib& src, PackedDib& dst);
