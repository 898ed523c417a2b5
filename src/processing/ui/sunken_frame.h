#pragma once
// The one-pixel sunken frame of the histogram strips: top and left in the shadow colour, bottom and
// right in the highlight colour.

#include <QRect>

class QPainter;
class QPalette;

void DrawSunkenFrame(QPainter& painter, const QRect& r, const QPalette& palette);
