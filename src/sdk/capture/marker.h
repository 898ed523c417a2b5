#pragma once
// The capture library's picture helpers for stills of 24-bit rows (padded to four bytes): grey,
// negative and flips.

#include <cstdint>

void marker_grey(std::uint8_t* pixels, int width, int height, int stride);
void marker_negative(std::uint8_t* pixels, int width, int height, int stride);
// direction 1 mirrors left to right, 2 top to bottom.
void marker_flip(std::uint8_t* pixels, int width, int height, int stride, int direction);
