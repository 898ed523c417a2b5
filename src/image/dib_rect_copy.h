#pragma once
// A part of a picture as a picture of its own (what Copy puts on the clipboard). Sizes come from the
// header: the rows are read with the stride the header gives, never beyond the block.

#include "image/packed_dib.h"

#include <QRect>
#include <QRectF>

// The rectangle Copy takes of a selection in image pixels: each edge rounded half up, clipped to the
// picture. Empty when nothing of the picture is left.
QRect SelectionCopyRect(const QRectF& selection, QSize picture);

// The part `rect` of the picture, in its own bit depth and colour table for 8 bits and more, as a
// 24-bit picture for fewer bits or compressed rows. Empty when the rectangle leaves the picture or
// the block is smaller than its header says.
PackedDib CopyDibRect(const PackedDib& image, const QRect& rect);
