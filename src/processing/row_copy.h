#pragma once
// Copies a row of pixel bytes with vector loads and stores.

#include <cstddef>
#include <cstdint>

namespace dibx {

// dst[i] = src[i] for i in [0, n); the ranges do not overlap.
void copy_row(std::uint8_t* dst, const std::uint8_t* src, std::size_t n);

} // namespace dibx
