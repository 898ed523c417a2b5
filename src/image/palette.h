#pragma once
// Palette images: each 1-, 4- or 8-bit pixel is an index into the colour table.

#include "platform/win32_types.h"

#include <cstdint>

// The index held by pixel x of a 1-, 4- or 8-bit row (the first pixel in the high bits of a byte).
int PaletteIndexAt(const std::uint8_t* row, int x, int bits);

// The colour of an index in a table of the given length; an index past the end is black, as a
// display shows it.
RGBQUAD PaletteColourAt(const RGBQUAD* table, std::uint32_t entries, std::uint32_t index);
