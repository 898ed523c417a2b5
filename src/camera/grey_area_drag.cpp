/*
 * Turns a press and a pointer movement over the picture into a changed grey-level rectangle.
 * HitGreyArea names the part that was pressed, and DragGreyArea applies a movement to that part;
 * neither keeps state, so the caller holds part and area in between. Both use exclusive right and
 * bottom edges, left + width and top + height.
 */
#include "camera/grey_area_drag.h"

#include <algorithm>
#include <cmath>

GreyAreaPart HitGreyArea(const QRect& area, QPointF at, double reach) {
    if (area.isEmpty())
        return GreyAreaPart::None;
    const double left = area.left(), right = area.left() + area.width();
    const double top = area.top(), bottom = area.top() + area.height();
    const auto near = [&](double x, double y) {
        return std::abs(at.x() - x) <= reach && std::abs(at.y() - y) <= reach;
    };
    // Corners come before the inside test, so a press near a corner resizes; where corners overlap
    // on a tiny area, the top left wins.
    if (near(left, top))
        return GreyAreaPart::TopLeft;
    if (near(right, top))
        return GreyAreaPart::TopRight;
    if (near(left, bottom))
        return GreyAreaPart::BottomLeft;
    if (near(right, bottom))
        return GreyAreaPart::BottomRight;
    const bool inside = at.x() >= left && at.x() < right && at.y() >= top && at.y() < bottom;
    return inside ? GreyAreaPart::Whole : GreyAreaPart::None;
}

QRect DragGreyArea(const QRect& area, GreyAreaPart part, QPoint delta, QSize picture) {
    if (part == GreyAreaPart::None || picture.isEmpty())
        return area;
    // Edges as half-open bounds: [left, right) x [top, bottom).
    int left = area.left(), top = area.top();
    int right = left + area.width(), bottom = top + area.height();
    if (part == GreyAreaPart::Whole) {
        // A size cut to the picture keeps the upper clamp bounds below from going negative.
        const int width = std::min(right - left, picture.width());
        const int height = std::min(bottom - top, picture.height());
        left = std::clamp(left + delta.x(), 0, picture.width() - width);
        top = std::clamp(top + delta.y(), 0, picture.height() - height);
        return QRect(left, top, width, height);
    }
    const bool movesLeft = part == GreyAreaPart::TopLeft || part == GreyAreaPart::BottomLeft;
    const bool movesTop = part == GreyAreaPart::TopLeft || part == GreyAreaPart::TopRight;
    // The opposite edge stays put: with left 10 and right 20, a delta of 15 stops left at 19.
    if (movesLeft)
        left = std::clamp(left + delta.x(), 0, right - 1);
    else
        right = std::clamp(right + delta.x(), left + 1, picture.width());
    if (movesTop)
        top = std::clamp(top + delta.y(), 0, bottom - 1);
    else
        bottom = std::clamp(bottom + delta.y(), top + 1, picture.height());
    return QRect(left, top, right - left, bottom - top);
}
