// ShapeEditing: editing by hand: the eight bounding-box handles, their cursors and drags, moves of
// the object and of its labels, and typed coordinates.

#include "measure/objects/shape.h"

#include <algorithm>

namespace {

// Which edges of the box handle i (1 top left, clockwise to 8 left) stands on: -1 the left or top
// edge, 0 the middle, 1 the right or bottom edge. Any other number is handle 1.
struct HandleEdges {
    int x;
    int y;
};

HandleEdges EdgesOfHandle(int i) {
    static constexpr HandleEdges kEdges[] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                             {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
    return i >= 1 && i <= 8 ? kEdges[std::size_t(i - 1)] : kEdges[0];
}

double AtEdge(int edge, double low, double high) {
    return edge < 0 ? low : edge > 0 ? high : low + (high - low) / 2;
}

} // namespace

PointD ShapeEditing::GetHandlePoint(int i) const {
    const Shape& shape = figure();
    const HandleEdges e = EdgesOfHandle(i);
    return {AtEdge(e.x, shape.bounds.left, shape.bounds.right),
            AtEdge(e.y, shape.bounds.top, shape.bounds.bottom)};
}

void ShapeEditing::GetHandleRect(int i, PointD* tl, PointD* br) const {
    const PointD p = GetHandlePoint(i);
    const double h = Options().handleHalfSize / figure().ZoomRatio();
    *tl = {p.x - h, p.y - h};
    *br = {p.x + h, p.y + h};
}

int ShapeEditing::HitTestHandle(POINT p, bool handlesShown) const {
    // Without handles on the screen the whole box drags the first handle.
    if (!handlesShown)
        return ContainsInclusive(NormalisedRect(figure().bounds), p) ? 1 : 0;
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
    Shape& shape = figure();
    if (offset.x == 0 && offset.y == 0)
        return;
    if (!shape.ClampOffset(&offset))
        return;
    shape.Invalidate();
    shape.ShiftBy(offset);
    shape.Invalidate();
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The box with the corner or edge of handle i moved to p.
RECT WithHandleAt(RECT r, int i, POINT p) {
    const HandleEdges e = EdgesOfHandle(i);
    if (e.x < 0)
        r.left = p.x;
    else if (e.x > 0)
        r.right = p.x;
    if (e.y < 0)
        r.top = p.y;
    else if (e.y > 0)
        r.bottom = p.y;
    return r;
}

} // namespace

void ShapeEditing::MoveHandle(int i, POINT p, unsigned flags) {
    Shape& shape = figure();
    const RECT r = WithHandleAt(shape.bounds, i, ClampPointInto(shape.LayerImageRect(), p));
    if (!SameRect(r, shape.bounds)) {
        shape.Invalidate();
        shape.bounds = r;
        shape.Invalidate();
    }
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

bool ShapeEditing::ClampLabelMove(const QRect& label, POINT* offset) const {
    const Shape& shape = figure();
    const ViewMapping m = shape.Mapping();
    const double z = shape.ZoomRatio();
    const RECT img = shape.LayerImageRect();
    const RECT limit{LONG(img.left * z) + m.originX, LONG(img.top * z) + m.originY,
                     LONG(img.right * z) + m.originX, LONG(img.bottom * z) + m.originY};
    const RECT box{label.left(), label.top(), label.left() + label.width(), label.top() + label.height()};
    return ClampLabelOffset(box, limit, offset);
}

// The name label (0) or a value annotation (1, 2): the same rule for each, it stays within the
// image's window rectangle.
void ShapeEditing::MoveLabel(POINT offset, int which) {
    Shape& shape = figure();
    if (which < 0 || which > 2)
        return;
    const QRect& r = which == 0 ? shape.labelRect : shape.valueLabelRect[which - 1];
    POINT& moved = which == 0 ? shape.labelOffset : shape.valueLabelOffset[which - 1];
    if (r.isEmpty() || !ClampLabelMove(r, &offset))
        return;
    shape.Invalidate();
    moved.x += offset.x;
    moved.y += offset.y;
    shape.Invalidate();
}

bool ShapeEditing::SetCoordinate(int i, POINT p) {
    Shape& shape = figure();
    RECT r = shape.bounds;
    if (i == 0) {
        r.left = p.x;
        r.top = p.y;
    } else if (i == 1) {
        r.right = p.x;
        r.bottom = p.y;
    } else {
        return false;
    }
    if (SameRect(r, shape.bounds))
        return false;
    shape.Invalidate();
    shape.bounds = r;
    shape.Invalidate();
    shape.NotifyChanged(false);
    return true;
}
