#include "camera/calibration_end_lines.h"

#include "platform/win32_math.h"

#include <cstdlib>

namespace {

int DistanceSquared(QPoint a, QPoint b) {
    const QPoint d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

QPoint Nearer(QPoint end, QPoint a, QPoint b) {
    return DistanceSquared(end, a) <= DistanceSquared(end, b) ? a : b;
}

// The perpendicular to (dx, dy) through the end, from where it leaves the picture on one side to
// where it leaves it on the other. Both dx and dy are non-zero.
QLine Perpendicular(QPoint end, int dx, int dy, int left, int top, int right, int bottom) {
    const int x = end.x(), y = end.y();
    const QPoint atLeft(left, y + MulDiv(dx, x - left, dy));
    const QPoint atRight(right, y + MulDiv(dx, x - right, dy));
    const QPoint atTop(x + MulDiv(dy, y - top, dx), top);
    const QPoint atBottom(x + MulDiv(dy, y - bottom, dx), bottom);
    // A perpendicular that falls to the right leaves through the left and top edges or the right and
    // bottom ones; one that rises, through the left and bottom or the right and top.
    const bool opposite = (dx > 0) != (dy > 0);
    if (opposite)
        return {Nearer(end, atLeft, atTop), Nearer(end, atRight, atBottom)};
    return {Nearer(end, atLeft, atBottom), Nearer(end, atRight, atTop)};
}

} // namespace

std::array<QLine, 2> CalibrationEndLines(QPoint first, QPoint second, const QRect& picture) {
    const int left = picture.left(), top = picture.top();
    const int right = picture.left() + picture.width(), bottom = picture.top() + picture.height();
    const int dx = first.x() - second.x(), dy = first.y() - second.y();
    std::array<QLine, 2> lines;
    const QPoint ends[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        const QPoint e = ends[i];
        if (dy == 0)
            lines[std::size_t(i)] = {QPoint(e.x(), top), QPoint(e.x(), bottom)};
        else if (dx == 0)
            lines[std::size_t(i)] = {QPoint(left, e.y()), QPoint(right, e.y())};
        else
            lines[std::size_t(i)] = Perpendicular(e, dx, dy, left, top, right, bottom);
    }
    return lines;
}
