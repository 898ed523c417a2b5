// Shape: hit tests of the box, of segments and of the name label, and the clamp that keeps moves
// within the image.

#include "measure/objects/shape.h"

#include <algorithm>
#include <climits>
#include <cmath>

bool BoxContains(RECT r, POINT p, double minExtent, int penHalf) {
    double l = std::min(r.left, r.right) - penHalf;
    double rr = std::max(r.left, r.right) + penHalf;
    double t = std::min(r.top, r.bottom) - penHalf;
    double b = std::max(r.top, r.bottom) + penHalf;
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

bool Shape::BoxHit(RECT r, POINT p, bool withPen) const {
    const int penHalf = withPen ? int(pen.lopnWidth.x) / 2 : 0;
    return BoxContains(r, p, Options().hitSize / ZoomRatio(), penHalf);
}

bool Shape::SegmentHit(PointD a, PointD b, POINT p) const {
    const RECT box{LONG(std::floor(std::min(a.x, b.x))), LONG(std::floor(std::min(a.y, b.y))),
                   LONG(std::ceil(std::max(a.x, b.x))), LONG(std::ceil(std::max(a.y, b.y)))};
    if (!BoxHit(box, p))
        return false;
    const double dx = b.x - a.x;
    const double dy = a.y - b.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        return false;
    const double cross = dy * (p.x - a.x) + dx * (p.y - a.y);
    const double hit = Options().hitSize / ZoomRatio();
    const double half = pen.lopnWidth.x / 2;
    return cross * cross / len2 <= std::max(hit * hit, half * half);
}

bool Shape::HitTest(POINT p) const {
    return BoxHit(bounds, p);
}

bool Shape::GetHitExtent(RECT* extent) const {
    ExtentBox box;
    box.Add(bounds);
    *extent = box.Grown(PenReach());
    return true;
}

double Shape::HitReach(double zoomRatio) {
    return 2 * Options().hitSize / (zoomRatio > 0 ? zoomRatio : 1.0) + 2;
}

bool Shape::IsInRect(RECT r) const {
    const RECT own = NormalisedRect(bounds);
    const RECT limit = NormalisedRect(r);
    return own.left >= limit.left && own.right <= limit.right && own.top >= limit.top &&
           own.bottom <= limit.bottom;
}

bool WindowRectContains(const QRect& r, QPoint p) {
    return !r.isEmpty() && p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() &&
           p.y() < r.top() + r.height();
}

bool Shape::HitTestLabel(QPoint client, int* which) const {
    if (!WindowRectContains(labelRect, client))
        return false;
    if (which)
        *which = 0;
    return true;
}

namespace {

bool IsRectEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The offset along one axis that keeps [lo, hi] within [limitLo, limitHi].
void ClampAxis(LONG& offset, long long limitLo, long long limitHi, long long lo, long long hi) {
    long long v = offset;
    const long long least = std::max(limitLo - lo, limitLo - hi);
    if (v < least)
        v = least;
    else
        v = std::min({v, limitHi - hi, limitHi - lo});
    offset = LONG(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// An object already reaching past the limit may keep doing so (the limit grows to take it in), but
// may not move further out. In 64 bits, as records may carry coordinates anywhere in the 32-bit
// range.
bool ClampLabelOffset(RECT moving, RECT limit, POINT* offset) {
    moving = NormalisedRect(moving);
    RECT reach = moving;
    if (!IsRectEmpty(limit)) {
        reach.left = std::min(moving.left, limit.left);
        reach.top = std::min(moving.top, limit.top);
        reach.right = std::max(moving.right, limit.right);
        reach.bottom = std::max(moving.bottom, limit.bottom);
    }
    ClampAxis(offset->x, reach.left, reach.right, moving.left, moving.right);
    ClampAxis(offset->y, reach.top, reach.bottom, moving.top, moving.bottom);
    return offset->x != 0 || offset->y != 0;
}

bool Shape::ClampOffset(POINT* offset) const {
    return ClampLabelOffset(bounds, LayerImageRect(), offset);
}
