#pragma once
// The pipette's read-out of one pixel: "red, green, blue" of the picture at an image pixel counted
// from the top. Deep colour gives the 16-bit samples, palette pictures the colour-table entry of the
// pixel's index; grey of 9 to 16 bits and a pixel outside the picture give an empty text.

#include "image/packed_dib.h"

#include <QPoint>
#include <QString>

QString PixelReadout(const PackedDib& image, QPoint pixel);
