#pragma once
// The 3 x 3 median of 8-bit samples for one or two output rows at once, vectorised across the bytes
// of a row.

#include <cstddef>
#include <cstdint>

// For x in [begin, end): upper[x] = the median of the nine bytes rows[r][x + dx * step] (r 0..2,
// dx -1..1), and, when lower is not null, lower[x] = the same over rows 1..3. The rows must hold
// bytes from begin - step to end + step; rows[3] is read only for the lower row.
void median3_span(const std::uint8_t* const rows[4], std::uint8_t* upper, std::uint8_t* lower,
                  std::size_t begin, std::size_t end, std::size_t step);
