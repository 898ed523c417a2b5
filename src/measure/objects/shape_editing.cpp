// ShapeEditing: editing by hand: the eight bounding-box handles, their cursors and drags, moves of
// the object and of its labels, and typed coordinates.

#include "measure/objects/shape.h"

#include <algorithm>

PointD ShapeEditing::GetHandlePoint(int i) const {
    const double l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
    const double cx = l + (r - l) / 2, cy = t + (b - t) / 2;
    switch (i) {
    case 2:
        return {cx, t};
    case 3:
        return {r, t};
    case 4:
        return {r, cy};
    case 5:
        return {r, b};
    case 6:
        return {cx, b};
    case 7:
        return {l, b};
    case 8:
        return {l, cy};
    default:
        return {l, t};
    }
}

void ShapeEditing::GetHandleRect(int i, PointD* tl, PointD* br) const {
    const PointD p = GetHandlePoint(i);
    const double h = Options().handleHalfSize / ZoomRatio();
    *tl = {p.x - h, p.y - h};
    *br = {p.x + h, p.y + h};
}

int ShapeEditing::HitTestHandle(POINT p, bool handlesShown) const {
    // Without handles on the screen the whole box drags the first handle.
    if (!handlesShown)
        return ContainsInclusive(NormalisedRect(bounds), p) ? 1 : 0;
    for (int i = 1; i <= GetHandleCount(); ++i) {
        PointD tl, br;
        GetHandleRect(i, &tl, &br);
        if (p.x >= tl.x && p.x <= br.x && p.y >= tl.y && p.y <= br.y)
            return i;
    }
    return 0;
}

Qt::CursorShape ShapeEditing::GetHandleCursor(int i) const {
    switch (i) {
    case 1:
    case 5:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeVerCursor;
    case 3:
    case 7:
        return Qt::SizeBDiagCursor;
    case 4:
    case 8:
        return Qt::SizeHorCursor;
    default:
        return Qt::SizeAllCursor;
    }
}

void ShapeEditing::Move(POINT offset, unsigned flags) {
    if (offset.x == 0 && offset.y == 0)
        return;
    if (!ClampOffset(&offset))
        return;
    Invalidate();
    ShiftBy(offset);
    Invalidate();
    NotifyChanged(RefreshesRowOnly(flags));
}

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The box with the corner or edge of handle i (1 top left, clockwise to 8 left) moved to p.
RECT WithHandleAt(RECT r, int i, POINT p) {
    switch (i) {
    case 2:
        r.top = p.y;
        break;
    case 3:
        r.right = p.x;
        r.top = p.y;
        break;
    case 4:
        r.right = p.x;
        break;
    case 5:
        r.right = p.x;
        r.bottom = p.y;
        break;
    case 6:
        r.bottom = p.y;
        break;
    case 7:
        r.left = p.x;
        r.bottom = p.y;
        break;
    case 8:
        r.left = p.x;
        break;
    default:
        r.left = p.x;
        r.top = p.y;
        break;
    }
    return r;
}

} // namespace

void ShapeEditing::MoveHandle(int i, POINT p, unsigned flags) {
    const RECT r = WithHandleAt(bounds, i, ClampPointInto(LayerImageRect(), p));
    if (!SameRect(r, bounds)) {
        Invalidate();
        bounds = r;
        Invalidate();
    }
    NotifyChanged(RefreshesRowOnly(flags));
}

bool ShapeEditing::ClampLabelMove(const QRect& label, POINT* offset) const {
    const ViewMapping m = Mapping();
    const double z = ZoomRatio();
    const RECT img = LayerImageRect();
    const RECT limit{LONG(img.left * z) + m.originX, LONG(img.top * z) + m.originY,
                     LONG(img.right * z) + m.originX, LONG(img.bottom * z) + m.originY};
    const RECT box{label.left(), label.top(), label.left() + label.width(), label.top() + label.height()};
    return ClampLabelOffset(box, limit, offset);
}

// The name label (0) or a value annotation (1, 2): the same rule for each, it stays within the
// image's window rectangle.
void ShapeEditing::MoveLabel(POINT offset, int which) {
    if (which < 0 || which > 2)
        return;
    const QRect& r = which == 0 ? labelRect : valueLabelRect[which - 1];
    POINT& moved = which == 0 ? labelOffset : valueLabelOffset[which - 1];
    if (r.isEmpty() || !ClampLabelMove(r, &offset))
        return;
    Invalidate();
    moved.x += offset.x;
    moved.y += offset.y;
    Invalidate();
}

bool ShapeEditing::SetCoordinate(int i, POINT p) {
    RECT r = bounds;
    if (i == 0) {
        r.left = p.x;
        r.top = p.y;
    } else if (i == 1) {
        r.right = p.x;
        r.bottom = p.y;
    } else {
        return false;
    }
    if (SameRect(r, bounds))
        return false;
    Invalidate();
    bounds = r;
    Invalidate();
    NotifyChanged(false);
    return true;
}
