#pragma once
// Pixel work behind an image view's painting: the one 8-bit conversion of deep samples, the scaled
// display copy (area filter, built once per image and zoom) and the nearest-pixel stretch of the
// visible part that paints an image without any copy.

#include "image/packed_dib.h"
#include "view/view_geometry.h"

#include <QImage>
#include <QRect>
#include <QSize>

// 8-bit version of a deep image: 24-bit for deep colour (30..48), 8-bit grey for grey 9..16, each
// sample shifted down by its significant bits. Empty for anything else or when memory runs out.
// A `recycled` conversion of that size and kind is written over instead of a new one.
PackedDib ConvertForDisplay(const PackedDib& image, PackedDib recycled = {});

// The picture (8-bit with its colour table, 24-bit, deep colour or deep grey) scaled to exactly
// `size` with an area filter, top row first, in the format that paints fastest. Deep samples are
// brought to 8 bits on the scaled result. Null when the source cannot be scaled or memory runs out.
// A `recycled` picture of that size that nobody else holds is written over instead of a new one.
QImage ScaledDisplayCopy(const PackedDib& source, QSize size, QImage recycled = {});

// The part `region` of the picture as shown at `zoom` (region in shown pixels, 0,0 at the picture's
// top-left), each shown pixel taking the image pixel it falls on. Handles 1, 4, 8 (colour table), 24
// and 32-bit rows; null for other kinds.
QImage StretchRegion(const PackedDib& source, ZoomRatio zoom, const QRect& region);
