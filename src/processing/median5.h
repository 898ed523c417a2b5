#pragma once
// The 5 x 5 median of 8-bit samples, vectorised across the bytes of a row.

#include <cstddef>
#include <cstdint>

// out[x] for x in [begin, end) = the median of the 25 bytes rows[r][x + dx * step] (r 0..4,
// dx -2..2). The rows must hold bytes from begin - 2 step to end + 2 step.
void median5_span(const std::uint8_t* const rows[5], std::uint8_t* out, std::size_t begin, std::size_t end,
                  std::size_t step);
