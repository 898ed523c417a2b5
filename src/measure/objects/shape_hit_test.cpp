// ShapeEditing: hit tests of the box, of segments and of the labels.

#include "measure/objects/shape.h"

#include <algorithm>
#include <climits>
#include <cmath>

bool BoxContains(RECT r, POINT p, double minExtent, int penHalf) {
    // The edges are sorted first because MoveHandle can drag one past its opposite and leave the
    // bounds flipped.
    double l = std::min(r.left, r.right) - penHalf;
    double rr = std::max(r.left, r.right) + penHalf;
    double t = std::min(r.top, r.bottom) - penHalf;
    double b = std::max(r.top, r.bottom) + penHalf;
    // A thin box grows evenly on both sides: with edges 10 and 10 and a minimum of 3, each moves
    // by 1.5, giving 8.5 to 11.5.
    if (rr - l < minExtent) {
        const double grow = (minExtent - (rr - l)) / 2;
        l -= grow;
        rr += grow;
    }
    if (b - t < minExtent) {
        const double grow = (minExtent - (b - t)) / 2;
        t -= grow;
        b += grow;
    }
    return p.x >= l && p.x <= rr && p.y >= t && p.y <= b;
}

bool ShapeEditing::BoxHit(RECT r, POINT p, bool withPen) const {
    const int penHalf = withPen ? int(figure().pen.lopnWidth.x) / 2 : 0;
    return BoxContains(r, p, Options().hitSize / figure().ZoomRatio(), penHalf);
}

bool ShapeEditing::SegmentHit(PointD a, PointD b, POINT p) const {
    const RECT box{LONG(std::floor(std::min(a.x, b.x))), LONG(std::floor(std::min(a.y, b.y))),
                   LONG(std::ceil(std::max(a.x, b.x))), LONG(std::ceil(std::max(a.y, b.y)))};
    if (!BoxHit(box, p))
        return false;
    const double dx = b.x - a.x;
    const double dy = a.y - b.y;
    const double len2 = dx * dx + dy * dy;
    // Coinciding ends give no direction and would divide by zero below.
    if (len2 == 0)
        return false;
    // As dy is negated, this sum is the cross product of the segment and the point's offset from
    // a; its square over len2 is the squared distance to the line, without a root. For a (0, 0), b
    // (10, 0) and p (5, 3) it is 30, and 900 / 100 = 9.
    const double cross = dy * (p.x - a.x) + dx * (p.y - a.y);
    const double hit = Options().hitSize / figure().ZoomRatio();
    const double half = figure().pen.lopnWidth.x / 2;
    return cross * cross / len2 <= std::max(hit * hit, half * half);
}

bool ShapeEditing::HitTest(POINT p) const {
    return BoxHit(figure().bounds, p);
}

bool WindowRectContains(const QRect& r, QPoint p) {
    return !r.isEmpty() && p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() &&
           p.y() < r.top() + r.height();
}

// The value annotations lie above the name label.
bool ShapeEditing::HitTestLabel(QPoint client, int* which) const {
    // Slots 0 and 1 are reported as 1 and 2, the numbers MoveLabel takes; a cleared slot is empty
    // and never hits.
    for (int i = 0; i < 2; ++i)
        if (WindowRectContains(figure().valueLabelRect[i], client)) {
            if (which)
                *which = i + 1;
            return true;
        }
    if (!WindowRectContains(figure().labelRect, client))
        return false;
    if (which)
        *which = 0;
    return true;
}
