#pragma once
// The camera library's one-push white balance of a still image: the gains that make the mean of a
// reference rectangle neutral (grey-world on the rectangle) are applied to every pixel.

#include <cstdint>

// bits: the first pixel row; rows are 24-bit (8 bits a channel) or 48-bit (16 bits a channel)
// blue-green-red pixels padded to 4 bytes, in memory order. The rectangle is inclusive, in rows as
// stored. Returns 0 on success, -1 for bad arguments or a reference with a black channel.
int DllAwbOnePush(std::uint8_t* bits, int width, int height, int left, int top, int right, int bottom,
                  int bitsPerChannel);
