#pragma once
// Filters built on window means over a summed-area table (Crow, "Summed-area tables for texture
// mapping", 1984), each channel of 8-bit and 24-bit images on its own; the window is clipped at the
// picture's edges by repeating the edge pixels.

#include "image/packed_dib.h"

// Local variance shown as its square root (the local standard deviation, rounded, at most 255) over
// a size x size window, size 3, 5 or 7.
bool dib_local_deviation(PackedDib& image, int size);

// Removes the slowly varying background: each pixel minus the mean of a window of an eighth of the
// shorter side (odd, at least 3) plus the picture's mean, rounded and clamped, so uneven lighting
// flattens while the overall level stays.
bool dib_flatten(PackedDib& image);
// The flattening window for a picture size.
int flatten_window(int width, int height);
