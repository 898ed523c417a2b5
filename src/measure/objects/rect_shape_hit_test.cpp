// Rect: hit tests: the outline of a rectangle or ellipse (or its inside when filled), segments, and
// the three lines of a dimension line.

#include "measure/objects/rect_shape.h"
#include "measure/objects/rect_shape_roles.h"

#include <algorithm>
#include <cmath>

// A dimension line is inside only with its third point.
bool Rect::IsInRect(RECT r) const {
    if (!Shape::IsInRect(r))
        return false;
    if (IsLine3P() && pointCount >= 3)
        return ContainsInclusive(NormalisedRect(r), third);
    return true;
}

// 7 pixels at 96 dpi.
double Rect::Overshoot() {
    return 7.0 * Options().dpiX / 96.0;
}

bool Rect::Line3PHit(POINT p) const {
    PointD f1, f2;
    if (!DimensionEnds(&f1, &f2))
        return false;
    const PointD a = ToPointD(P1()), b = ToPointD(P2());
    if (ThirdOnBase(f1))
        return Editing().SegmentHit(a, b, p);
    const double e = Overshoot() / std::hypot(f1.x - a.x, f1.y - a.y);
    const PointD end1{f1.x + (f1.x - a.x) * e, f1.y + (f1.y - a.y) * e};
    const PointD end2{f2.x + (f2.x - b.x) * e, f2.y + (f2.y - b.y) * e};
    return Editing().SegmentHit(a, end1, p) || Editing().SegmentHit(b, end2, p) ||
           Editing().SegmentHit(f1, f2, p);
}

namespace {

// A filled box is hit anywhere within its pen; an open one only within the hit distance (or half
// the pen) of its edges.
bool BoxOutlineHit(RECT n, POINT p, int penWidth, double hitDistance, bool filled) {
    if (filled) {
        const int half = penWidth / 2;
        return ContainsInclusive(RECT{n.left - half, n.top - half, n.right + half, n.bottom + half}, p);
    }
    const double h = std::max(penWidth * 0.5, hitDistance);
    const bool inOuter = p.x >= n.left - h && p.x <= n.right + h && p.y >= n.top - h && p.y <= n.bottom + h;
    const bool inInner = p.x >= n.left + h && p.x <= n.right - h && p.y >= n.top + h && p.y <= n.bottom - h;
    return inOuter && !inInner;
}

// Below 1 inside the ellipse of that centre and those radii, 1 on it.
double EllipseLevel(POINT p, double cx, double cy, double rx, double ry) {
    const double u = (p.x - cx) / rx, v = (p.y - cy) / ry;
    return u * u + v * v;
}

// The same rule for the ellipse in the box: the band between the ellipses grown and shrunk by the
// hit distance, or the whole inside when filled. A flat ellipse is never hit unless filled.
bool EllipseOutlineHit(RECT n, POINT p, int penWidth, double hitDistance, bool filled) {
    if (filled) {
        const int half = penWidth / 2;
        const double l = n.left - half, r = n.right + half, t = n.top - half, b = n.bottom + half;
        return EllipseLevel(p, (l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2) <= 1;
    }
    if (n.left == n.right || n.top == n.bottom)
        return false;
    const double f = std::max(hitDistance, double(penWidth / 2));
    const double cx = (double(n.left) + n.right) / 2, cy = (double(n.top) + n.bottom) / 2;
    const double rx = (double(n.right) - n.left) / 2, ry = (double(n.bottom) - n.top) / 2;
    if (EllipseLevel(p, cx, cy, rx + f, ry + f) > 1)
        return false;
    if (rx - f < 0 || ry - f < 0)
        return true;
    return EllipseLevel(p, cx, cy, rx - f, ry - f) >= 1;
}

} // namespace

bool RectEditing::HitTest(POINT p) const {
    const Rect& shape = figure();
    const double hitDistance = Options().hitSize / shape.ZoomRatio();
    const int w = shape.pen.lopnWidth.x;
    switch (shape.subtype_) {
    case kRectRectangle:
        return BoxOutlineHit(NormalisedRect(shape.bounds), p, w, hitDistance, shape.fillFlag);
    case kRectEllipse:
        return EllipseOutlineHit(NormalisedRect(shape.bounds), p, w, hitDistance, shape.fillFlag);
    case kRectUnassigned:
        return false;
    default:
        if (shape.IsLine3P())
            return shape.Line3PHit(p);
        return SegmentHit(ToPointD(shape.P1()), ToPointD(shape.P2()), p);
    }
}

bool Rect::GetHitExtent(RECT* extent) const {
    ExtentBox box;
    box.Add(bounds);
    double reach = PenReach();
    PointD f1, f2;
    if (IsLine3P() && DimensionEnds(&f1, &f2)) {
        // The extension lines run past the dimension line's ends by the overshoot.
        box.Add(f1);
        box.Add(f2);
        reach += Overshoot() + 1;
    }
    *extent = box.Grown(reach);
    return true;
}
