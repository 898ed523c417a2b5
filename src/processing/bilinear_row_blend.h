#pragma once
// The vertical step of bilinear resampling where no column reads a second neighbour: two rows of
// bytes blended by the row's fraction, with the float arithmetic of the per-pixel sampler.

#include <cstddef>
#include <cstdint>

// out[t] = (1 - fy) a[t] + fy b[t] for t < n, summed in floats as the sampler sums it (two products
// and one sum, each rounded) and truncated into 0 .. 255.
void blend_row_bytes(const std::uint8_t* a, const std::uint8_t* b, float fy, std::uint8_t* out,
                     std::size_t n);
