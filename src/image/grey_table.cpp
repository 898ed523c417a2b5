/*
 * Compares each of the first 256 table entries with its own index; a single differing channel
 * gives false.
 */
#include "image/grey_table.h"

bool HasIdentityGreyTable(const PackedDib& image) {
    if (!image || image.bitCount() != 8 || image.colorCount() < 256)
        return false;
    const RGBQUAD* t = image.colorTable();
    for (int i = 0; i < 256; ++i)
        if (t[i].rgbRed != i || t[i].rgbGreen != i || t[i].rgbBlue != i)
            return false;
    return true;
}
