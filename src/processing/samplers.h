#pragma once
// Samplers of the library's own resize and rotation: bilinear and bicubic interpolation of 1-, 4-,
// 8- and 24-bit images; palette images interpolate in colour and map back to the nearest entry.
// Coordinates are stored coordinates (rows bottom-up) for source and destination alike.

#include "processing/dib_support.h"

float bicubic_weight(float x);

// Writes destination pixel (dx, dy) from the source position (sx, sy), x0 and y0 its integer
// parts; interpolation 1 bilinear, 2 bicubic, anything else writes nothing.
void resize_sample_pixel(float sx, float sy, int x0, int y0, int dx, int dy, const PackedDib& source,
                         PackedDib& dest, const dibx::Palette* palette, int interpolation);

// Writes destination pixel (dx, dy) of a rotation by the angle whose cosine and sine are given,
// centred in the destination; nothing when the source position falls outside the source.
// Interpolation 0 bilinear, anything else bicubic.
void rotate_sample_pixel(float cosT, float sinT, const dibx::Palette* palette, int dx, int dy,
                         int interpolation, const PackedDib& source, PackedDib& dest);
