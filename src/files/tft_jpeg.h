#pragma once
// JPEG coding of the TFT format's JPEG variant. Stands in for the image-file library's JPEG writer
// and reader until that library exists; the TFT code calls only these two functions.

#include "image/packed_dib.h"

#include <cstdint>
#include <vector>

// A complete JPEG file of the image at quality 0..100 (clamped): 8-bit images with the identity grey
// table as grey, every other 1, 4, 8 or 24-bit image as colour. Empty on failure.
std::vector<std::uint8_t> EncodeTftJpeg(const PackedDib& image, int quality);
// The picture of a JPEG file: grey as 8 bits with the grey table, colour as 24 bits. Empty on bad data.
PackedDib DecodeTftJpeg(const std::uint8_t* data, std::size_t size);
