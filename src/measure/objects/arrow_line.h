#pragma once
// The arrow line: a segment in view pixels with optional heads at either end.

#include <QPoint>

class QPainter;
class QPen;

// A segment in view pixels with heads of the given styles (0 none, 1 open, 2 filled, 3 bar, 4 open
// and bar, 5 filled and bar); nothing at all for a segment shorter than one pixel.
void DrawArrowLine(QPainter& painter, QPoint from, QPoint to, int startStyle, int endStyle,
                   const QPen& linePen, const QPen& headPen);
