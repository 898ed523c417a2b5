// ShapeState: the defaults of where a figure lies and how it moves, read from the bounds: the
// profile geometry, shifts, the origin of a record, the clamp that keeps moves within the image,
// and extents.

#include "measure/objects/shape.h"

#include <algorithm>
#include <climits>
#include <cmath>

void ShapeGeometry::Clear() {
    points.clear();
    innerPoints.clear();
    name.clear();
}

void ShapeState::GetGeometry(ShapeGeometry& out) const {
    GetDisplayName(&out.name);
}

void ShapeState::ShiftBy(POINT offset) {
    bounds.left += offset.x;
    bounds.right += offset.x;
    bounds.top += offset.y;
    bounds.bottom += offset.y;
}

// Records are written relative to an origin: moving the origin moves the object the other way.
void ShapeState::Translate(int dx, int dy) {
    ShiftBy({-dx, -dy});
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

bool ShapeState::ClampOffset(POINT* offset) const {
    return ClampLabelOffset(bounds, LayerImageRect(), offset);
}

bool ShapeState::IsInRect(RECT r) const {
    const RECT own = NormalisedRect(bounds);
    const RECT limit = NormalisedRect(r);
    return own.left >= limit.left && own.right <= limit.right && own.top >= limit.top &&
           own.bottom <= limit.bottom;
}

bool ShapeState::GetHitExtent(RECT* extent) const {
    ExtentBox box;
    box.Add(bounds);
    *extent = box.Grown(PenReach());
    return true;
}

double ShapeState::HitReach(double zoomRatio) {
    return 2 * Options().hitSize / (zoomRatio > 0 ? zoomRatio : 1.0) + 2;
}
