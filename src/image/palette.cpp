/*
 * Unpacks palette indices from packed rows and looks up their colours.
 */
#include "image/palette.h"

int PaletteIndexAt(const std::uint8_t* row, int x, int bits) {
    switch (bits) {
    case 1:
        // Pixel 0 is bit 7: x = 10 reads byte 1, shifted by 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
        return row[x];
    }
}

RGBQUAD PaletteColourAt(const RGBQUAD* table, std::uint32_t entries, std::uint32_t index) {
    return index < entries ? table[index] : RGBQUAD{0, 0, 0, 0};
}
