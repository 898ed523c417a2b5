/*
 * Turns a marker kind, a picture rectangle and a centre into line segments and circle radii. The
 * switch hands the shapes to one helper, which appends to them; nothing is drawn or clipped here,
 * so lines can run past the picture's sides.
 */
#include "view/marker_geometry.h"

#include <algorithm>

namespace {

// Crosshairs: lines at 45 degrees from the picture's top to its bottom.
void crosshairs(MarkerShapes& s, const QRect& r, QPoint c, int gx) {
    // QRect::bottom() is top + height - 1, so the lower end is taken from the height. With top 0,
    // height 100, centre (50, 50) and offset 3, the first line runs from (3, 0) to (103, 100).
    const int top = r.top(), bottom = r.top() + r.height();
    for (int offset : {-gx, gx}) {
        // x grows with y: x = y + cx - cy + offset.
        s.lines.emplace_back(top + c.x() - c.y() + offset, top, bottom + c.x() - c.y() + offset, bottom);
        // x falls as y grows: x = cx + cy - y + offset.
        s.lines.emplace_back(c.x() + c.y() - top + offset, top, c.x() + c.y() - bottom + offset, bottom);
    }
}

void circleCross(MarkerShapes& s, const QRect& r, QPoint c, int gx, int gy, bool hole) {
    const int w = r.width(), h = r.height();
    // A quarter to each side makes the whole cross half the picture: 800 wide gives arms of 200.
    const int armX = w / 4, armY = h / 4;
    if (hole) {
        s.lines.emplace_back(c.x() - armX, c.y(), c.x() - gx, c.y());
        s.lines.emplace_back(c.x() + gx, c.y(), c.x() + armX, c.y());
        s.lines.emplace_back(c.x(), c.y() - armY, c.x(), c.y() - gy);
        s.lines.emplace_back(c.x(), c.y() + gy, c.x(), c.y() + armY);
    } else {
        s.lines.emplace_back(c.x() - armX, c.y(), c.x() + armX, c.y());
        s.lines.emplace_back(c.x(), c.y() - armY, c.x(), c.y() + armY);
    }
    const int side = std::min(w, h);
    // Integer division rounds down: a smaller side of 600 gives radii 37 and 50.
    s.circleRadii = {side / 16, side / 12};
}

} // namespace

MarkerShapes MarkerShapesFor(int kind, const QRect& picture, QPoint centre, int gapX, int gapY) {
    MarkerShapes shapes;
    shapes.centre = centre;
    switch (kind) {
    case MarkerKind::Crosshairs:
        crosshairs(shapes, picture, centre, gapX);
        break;
    case MarkerKind::Circle:
        circleCross(shapes, picture, centre, gapX, gapY, false);
        break;
    case MarkerKind::CircleWithHole:
        circleCross(shapes, picture, centre, gapX, gapY, true);
        break;
    default:
        break;
    }
    return shapes;
}
