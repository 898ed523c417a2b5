// Poly: editing: the point that follows the mouse while drawing, handles (one a point), moves of
// the whole object or of one list, and the hit tests of outlines, filled figures and fitted ellipses.

#include "measure/objects/poly_shape.h"
#include "measure/objects/poly_shape_roles.h"

#include "measure/objects/object_kind.h"

#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>

// Turns mouse input into changes of the point lists and finds out which part of a figure a point
// hits. During drawing, TrackPoint moves the last entry of the list in use; later MoveHandle
// replaces single points, and ShiftBy or MovePart shift whole lists. Edits invalidate the figure,
// change the points and then bring the fit and bounds up to date, since the hit tests read both.
// Handle numbers start at 1 and run through the outer list and on into the inner one, while a
// random curve reports a single handle.
int PolyEditing::GetHandleCount() const {
    const Poly& shape = figure();
    if (shape.storedKind() == ObjectKind::RandomCurve)
        return 1;
    return int(shape.outer.size() + shape.inner.size());
}

PointD PolyEditing::GetHandlePoint(int i) const {
    const Poly& shape = figure();
    // Numbers below 1 count as the first handle. With 4 outer points, handle 6 gives k = 5 and so
    // inner point 1, counted from 0.
    const std::size_t k = std::size_t(std::max(i, 1) - 1);
    if (k < shape.outer.size())
        return ToPointD(shape.outer[k]);
    // The subtraction cannot wrap, because k is at least the outer size once the test above has
    // failed.
    if (k - shape.outer.size() < shape.inner.size())
        return ToPointD(shape.inner[k - shape.outer.size()]);
    return {};
}

// Overwrites the last point instead of adding one, so the list keeps its length however often the
// mouse moves. An empty list has nothing to track.
void PolyEditing::TrackPoint(POINT p, unsigned flags) {
    Poly& shape = figure();
    std::vector<POINT>& list = shape.DrawnList();
    const std::size_t n = list.size();
    if (n == 0)
        return;
    const POINT last = list[n - 1];
    // An unmoved mouse costs no repaint, but the end of a drag goes through even then, so that the
    // final notification is sent.
    if (last.x == p.x && last.y == p.y && !(flags & kMoveFlagEndDrag))
        return;
    // Called before the change and again at the end, so both the old and the new outline are
    // repainted.
    shape.Invalidate();
    const bool shift = flags & 4, control = flags & 8;
    switch (shape.storedKind()) {
    case ObjectKind::Polygon:
    case ObjectKind::MultipointCurve:
        if (n == 2 && shift)
            p.x = list[0].x;
        else if (n == 2 && control)
            p.y = list[0].y;
        else if (n >= 3 && shift)
            p = ProjectOntoPerpendicular(list[n - 3], list[n - 2], p);
        else if (n >= 3 && control)
            p = ProjectOntoLine(list[n - 3], list[n - 2], p);
        break;
    case ObjectKind::PolygonHollowness:
        if (n >= 3 && control)
            p = ProjectOntoLine(list[n - 3], list[n - 2], p);
        break;
    case ObjectKind::Rectangle:
        // The third point is held square to the first side, whatever keys are pressed;
        // FourthCorner relies on this for a true rectangle.
        if (n >= 3)
            p = ProjectOntoPerpendicular(list[0], list[1], p);
        break;
    case ObjectKind::MultiSegmentLine:
        if (n == 2 && shift)
            p.x = list[0].x;
        else if (n == 2 && control)
            p.y = list[0].y;
        else if (n >= 3)
            p = ProjectOntoLine(list[0], list[1], p);
        break;
    default:
        break;
    }
    list[n - 1] = p;
    shape.Refit();
    shape.RecalcBounds();
    shape.NotifyChanged(RefreshesRowOnly(flags));
    shape.Invalidate();
}

void PolyEditing::MoveHandle(int i, POINT p, unsigned flags) {
    Poly& shape = figure();
    // Clamping comes before the comparison, so dragging further outside the image does not count
    // as a new move each time.
    p = ClampPointInto(shape.LayerImageRect(), p);
    const PointD current = GetHandlePoint(i);
    if (current.x == p.x && current.y == p.y)
        return;
    const std::size_t k = std::size_t(std::max(i, 1) - 1);
    const int kind = shape.storedKind();
    shape.Invalidate();
    if (kind == ObjectKind::MultiSegmentLine && shape.outer.size() > 2) {
        const std::size_t n = shape.outer.size();
        POINT a = shape.outer[0], b = shape.outer[1];
        // The line's direction must come from two points that are not being moved. Handle 1
        // therefore uses the second and last points, handle 2 the last and first, and the others
        // the first two.
        if (i == 1) {
            a = shape.outer[1];
            b = shape.outer[n - 1];
        } else if (i == 2) {
            a = shape.outer[n - 1];
            b = shape.outer[0];
        }
        // Level and upright lines are handled first, which also keeps the division below from
        // meeting b.x equal to a.x.
        if (a.y == b.y)
            p.y = a.y;
        else if (a.x == b.x)
            p.x = a.x;
        else
            p.y = LONG((double(p.x) - a.x) * (double(b.y) - a.y) / (double(b.x) - a.x) + a.y + 0.5);
        if (k < n)
            shape.outer[k] = p;
    } else if (k < shape.outer.size()) {
        shape.outer[k] = p;
        if (kind == ObjectKind::Rectangle && shape.outer.size() >= 3)
            shape.outer[2] = ProjectOntoPerpendicular(shape.outer[0], shape.outer[1], shape.outer[2]);
    } else if (k - shape.outer.size() < shape.inner.size()) {
        shape.inner[k - shape.outer.size()] = p;
    }
    shape.Refit();
    shape.RecalcBounds();
    shape.NotifyChanged(RefreshesRowOnly(flags));
    shape.Invalidate();
}

// The result tells whether there is a move to make, and the offset may be changed on the way.
bool Poly::ClampOffset(POINT* offset) const {
    const RECT img = LayerImageRect();
    for (const auto* list : {&outer, &inner})
        for (const POINT& p : *list)
            if (!ContainsInclusive(img, p))
                return true;
    // data() of an empty list must not go to ClampMoveInto, so only the offset decides here.
    if (outer.empty())
        return offset->x != 0 || offset->y != 0;
    return ClampMoveInto(img, outer.data(), outer.size(), offset);
}

namespace {

void Shift(std::vector<POINT>& list, POINT d) {
    for (POINT& p : list) {
        p.x += d.x;
        p.y += d.y;
    }
}

} // namespace

void Poly::ShiftBy(POINT offset) {
    Shift(outer, offset);
    Shift(inner, offset);
    Shape::ShiftBy(offset);
    // The fit holds the centre and foci in image coordinates, so it has to follow the points.
    Refit();
}

void PolyEditing::MovePart(POINT offset, int part, unsigned flags) {
    Poly& shape = figure();
    // ClampOffset can shorten the offset, so the shift must use the value it leaves behind.
    if ((offset.x == 0 && offset.y == 0) || !shape.ClampOffset(&offset))
        return;
    shape.Invalidate();
    // Only the chosen list moves, so the bounds cannot simply be shifted along and are
    // recalculated below.
    Shift(part == 1 ? shape.inner : shape.outer, offset);
    shape.Refit();
    shape.RedrawView();
    if (shape.layer)
        shape.layer->CallChangeCallback();
    shape.NotifyChanged(RefreshesRowOnly(flags));
    shape.RecalcBounds();
}

// ---- hit tests ----

bool PolyEditing::SegmentHitPath(const std::vector<POINT>& pts, bool closed, POINT p) const {
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        if (SegmentHit(ToPointD(pts[i]), ToPointD(pts[i + 1]), p))
            return true;
    // The closing edge needs three points; with two it would repeat the only segment. The size
    // test also protects back() and front() on an empty list.
    return closed && pts.size() > 2 && SegmentHit(ToPointD(pts.back()), ToPointD(pts.front()), p);
}

namespace {

// The alternate (odd-even) filling rule.
bool InsidePolygon(const std::vector<POINT>& pts, POINT p) {
    QPolygonF poly;
    for (const POINT& q : pts)
        poly << QPointF(q.x, q.y);
    return poly.containsPoint(QPointF(p.x, p.y), Qt::OddEvenFill);
}

// Turns p about the origin: (1, 0) by pi / 2 becomes (0, 1).
PointD Rotated(PointD p, double phi) {
    return {p.x * std::cos(phi) - p.y * std::sin(phi), p.y * std::cos(phi) + p.x * std::sin(phi)};
}

// Takes the limits in either order and leaves both out, so equal limits contain nothing.
bool StrictlyBetween(double v, double a, double b) {
    return v > std::min(a, b) && v < std::max(a, b);
}

} // namespace

bool PolyEditing::HitTest(POINT p) const {
    const Poly& shape = figure();
    const int kind = shape.storedKind();
    // The hit size is divided by the zoom, so the tolerance looks the same on the screen: 6 at
    // zoom 2 is 3 image pixels.
    const double hit = Options().hitSize / shape.ZoomRatio();
    const int d = shape.pen.lopnWidth.x / 2;
    if (kind == ObjectKind::Ellipse) {
        if (shape.fitValid) {
            // The square also takes the band of the outline test, which reaches past a.
            const double a = shape.fit.semiMajor + std::max(double(d), hit);
            if (std::abs(p.x - shape.fit.centre.x) > a || std::abs(p.y - shape.fit.centre.y) > a)
                return false;
            const double r = std::hypot(p.x - shape.fit.focus1.x, p.y - shape.fit.focus1.y) +
                             std::hypot(p.x - shape.fit.focus2.x, p.y - shape.fit.focus2.y);
            // On an ellipse the distances to the foci add up to twice the semi-major axis. With
            // axes 5 and 3 the foci lie 4 from the centre: (0, 3) gives 5 + 5 = 10 and is on the
            // outline, (0, 4) gives about 11.3 and misses by 1.3. A filled ellipse takes every
            // smaller sum as well.
            return shape.fillFlag ? r <= 2 * shape.fit.semiMajor
                                  : std::abs(2 * shape.fit.semiMajor - r) <= hit;
        }
        // Before there is a fit, the ellipse can only be hit at its points.
        const LONG reach = LONG(d + hit);
        return std::any_of(shape.outer.begin(), shape.outer.end(), [&](POINT q) {
            return std::labs(p.x - q.x) <= reach && std::labs(p.y - q.y) <= reach;
        });
    }
    // Every outline test below stays within the box of the points grown by the reach of a
    // segment's hit (the rectangle's fourth corner lies outside that box): a point farther away
    // needs no segment tests, which keeps hovering over long curves cheap.
    const double reach = std::max(double(d), hit) + hit + 1;
    if (kind != ObjectKind::Rectangle &&
        (p.x < shape.bounds.left - reach || p.x > shape.bounds.right + reach ||
         p.y < shape.bounds.top - reach || p.y > shape.bounds.bottom + reach))
        return false;
    if (shape.outer.size() >= 3 && shape.fillFlag) {
        if (kind == ObjectKind::Rectangle) {
            double phi = 0;
            shape.Values().GetAngle(&phi);
            // Turning everything by the figure's angle lays the sides along the axes, so two
            // opposite corners are enough to describe the inside.
            const PointD q = Rotated(ToPointD(p), phi);
            const PointD a = Rotated(ToPointD(shape.outer[0]), phi),
                         c = Rotated(ToPointD(shape.outer[2]), phi);
            return StrictlyBetween(q.x, a.x, c.x) && StrictlyBetween(q.y, a.y, c.y);
        }
        return InsidePolygon(shape.outer, p);
    }
    if (shape.outer.size() >= 3) {
        const bool closed = kind == ObjectKind::Polygon || kind == ObjectKind::PolygonHollowness;
        if (SegmentHitPath(shape.outer, closed, p))
            return true;
        if (kind == ObjectKind::Rectangle) {
            // The path above covers the two sides between stored points; the other two meet at the
            // computed corner.
            const PointD p3 = ToPointD(shape.FourthCorner());
            return SegmentHit(ToPointD(shape.outer[2]), p3, p) || SegmentHit(ToPointD(shape.outer[0]), p3, p);
        }
        return kind == ObjectKind::PolygonHollowness && SegmentHitPath(shape.inner, true, p);
    }
    if (shape.outer.size() == 2)
        return SegmentHit(ToPointD(shape.outer[0]), ToPointD(shape.outer[1]), p);
    return false;
}

// Gives a box that holds every point HitTest can accept, so it has to grow whenever a hit test
// reaches further.
bool Poly::GetHitExtent(RECT* extent) const {
    ExtentBox box;
    const int kind = storedKind();
    if (kind == ObjectKind::Ellipse && fitValid) {
        box.Add(fit.centre);
        *extent = box.Grown(fit.semiMajor + PenReach());
        return true;
    }
    if (kind == ObjectKind::Ellipse || kind == ObjectKind::Rectangle) {
        for (POINT q : outer)
            box.Add(q);
        if (kind == ObjectKind::Rectangle && outer.size() >= 3)
            box.Add(FourthCorner());
    }
    // Every other kind's test turns away points beyond its bounds first.
    if (box.empty())
        box.Add(bounds);
    *extent = box.Grown(PenReach());
    return true;
}

bool Poly::IsInRect(RECT r) const {
    // The rectangle is normalised first, so it may have been dragged in any direction.
    const RECT n = NormalisedRect(r);
    auto inside = [&](const std::vector<POINT>& list) {
        // An empty list passes, so a figure without inner points is judged by its outer ones
        // alone.
        return std::all_of(list.begin(), list.end(), [&](POINT p) { return ContainsInclusive(n, p); });
    };
    if (!inside(outer) || !inside(inner))
        return false;
    if (storedKind() == ObjectKind::Rectangle && outer.size() >= 3)
        return ContainsInclusive(n, FourthCorner());
    return true;
}

int PolyEditing::HitTestPart(POINT p) const {
    const Poly& shape = figure();
    if (shape.storedKind() != ObjectKind::PolygonHollowness)
        return -1;
    // The inner outline is asked first and wins where the two run close together. The 1 is the
    // value MovePart takes for the inner list; 0 stands for the outer one and -1 for no hit.
    if (SegmentHitPath(shape.inner, true, p))
        return 1;
    return SegmentHitPath(shape.outer, true, p) ? 0 : -1;
}
