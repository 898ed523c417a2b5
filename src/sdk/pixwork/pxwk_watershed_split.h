#pragma once
// Splits the touching objects of a black-and-white mask along watershed lines: each object is
// flooded from the cores of its distance transform (Meyer's flooding, cv::watershed), and the pixels
// where two floods meet become background, one pixel wide, so that the objects come apart under
// 4-connectivity.

#include <cstddef>
#include <cstdint>

// The mask: nonzero object, 0 background, rows `stride` bytes apart; changed in place to 255 / 0.
// Returns the number of pixels set to background on the lines.
std::size_t pxwk_watershed_split(std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride);
