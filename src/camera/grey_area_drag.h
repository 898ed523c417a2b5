#pragma once
// Dragging the grey-level area on the view: a press inside the area moves it, a press on a corner
// moves that corner. The area stays inside the picture and keeps at least one pixel each way.

#include <QPoint>
#include <QRect>
#include <QSize>

enum class GreyAreaPart { None, Whole, TopLeft, TopRight, BottomLeft, BottomRight };

// The part under `at` (image pixels); `reach` is how far from a corner still takes the corner.
GreyAreaPart HitGreyArea(const QRect& area, QPointF at, double reach);
// The area after its part moved by `delta` image pixels, kept inside `picture`.
QRect DragGreyArea(const QRect& area, GreyAreaPart part, QPoint delta, QSize picture);
