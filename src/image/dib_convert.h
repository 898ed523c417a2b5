#pragma once
// Conversions between the pixel kinds of PackedDib that the clipboard, the display copy and the file
// paths need. Every function checks the header of its argument against the block before it reads a
// pixel and returns an empty PackedDib (or false) when the block does not hold what the header says.

#include "image/packed_dib.h"

#include <QImage>

#include <cstddef>

// Checks a block that should be drawable as a picture: the ordinary rows Validate accepts, and also
// RLE8/RLE4 data (bottom-up, biSizeImage inside the block) and bit fields of 16- and 32-bit images.
bool ValidateDrawableDib(const void* data, std::size_t size, std::string* why = nullptr);

// A 24-bit bottom-up picture of any drawable block (compressed, bit fields, any bit count up to 32,
// top-down or bottom-up). Header: biSize 40, width, |height|, 1 plane, 24 bits, every other field 0.
PackedDib RenderDibTo24(const void* data, std::size_t size);
inline PackedDib RenderDibTo24(const PackedDib& dib) {
    return RenderDibTo24(dib.data(), dib.size());
}

// 24-bit copy of a 32-bit image, dropping the fourth byte; row order (and the sign of the height) kept.
PackedDib ConvertDib32To24(const PackedDib& dib);
// 32-bit copy of a 1-, 4- or 8-bit image with the colours looked up and the rows in reverse order
// (the display copy reads them top-down). Indices past the colour table become black.
PackedDib ConvertPaletteDibTo32(const PackedDib& dib);
// Reverses the order of the rows in place (1 to 32 bits, uncompressed); false when the block is bad.
bool FlipDibVertically(PackedDib& dib);
// 24-bit copy of a deep-colour image (30, 36, 42 or 48 bits): each sample shifted down to 8 bits.
PackedDib ConvertDib48To24(const PackedDib& dib);

// A clipboard or dropped bitmap made ready for an image window: checked, a top-down one turned
// bottom-up, a compressed or bit-field one redrawn at 24 bits, a 32-bit one converted to 24 bits.
PackedDib PrepareOutsideDib(const void* data, std::size_t size);

// A 24-bit image of any picture Qt holds (a pasted or dropped image), bottom-up as images are kept.
PackedDib PackedDibFromQImage(const QImage& image);

// A QImage sharing nothing with the buffer, top row first, for 16 (5-5-5), 24 and 32-bit images
// without compression; a null image for anything else.
QImage PackedDibToQImage(const PackedDib& dib);
