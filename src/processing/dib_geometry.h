#pragma once
// Geometry operations on packed images: flips, quarter and half turns, rotation by any angle,
// resizing, cropping and copying a rectangle.

#include "processing/dib_support.h"

bool dib_flip_horizontal(PackedDib& image);
bool dib_flip_vertical(PackedDib& image);

// Exact turns of 1-, 4-, 8- and 24-bit images: clockwise quarter, half, counter-clockwise quarter.
bool dib_rotate90(DibSlot slot);
bool dib_rotate180(DibSlot slot);
bool dib_rotate270(DibSlot slot);

// Clockwise for positive angles; interpolation 0 bilinear, 1 bicubic (3 from the quarter-turn commands).
bool dib_rotate(DibSlot slot, float angle, int interpolation);
// Interpolation 1 bilinear, 2 bicubic.
bool dib_resize(DibSlot slot, int width, int height, int interpolation);
// Rectangle in picture pixels (y from the top), right and bottom inclusive; it must lie inside.
bool dib_crop(DibSlot slot, int left, int top, int right, int bottom);
PackedDib dib_copy_rect(const PackedDib& image, int x, int y, int width, int height);
