// Circle: building the object click by click with the Shift and Control snaps, the point and
// centre handles, moves of the whole object or one of its circles, and the hit tests.

#include "measure/objects/circle_shape.h"
#include "measure/objects/circle_shape_roles.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Shift puts the point on the vertical through the anchor, Control on its horizontal.
POINT AxisSnap(POINT anchor, POINT p, unsigned flags) {
    // Shift takes precedence when both keys are down, so at most one coordinate is changed.
    if (flags & 4)
        p.x = anchor.x;
    else if (flags & 8)
        p.y = anchor.y;
    return p;
}

bool Same(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

// Moves the point that has not been clicked yet. The count includes that floating point, so
// together with the variant it names the target: a count of 3 is p[2] for a three-point circle but
// q[0] for two circles by centre.
void CircleEditing::TrackPoint(POINT pt, unsigned flags) {
    Circle& shape = figure();
    POINT* target = nullptr;
    const int c = shape.pointCount;
    const bool shift = flags & 4, control = flags & 8;
    if (shape.variant_ == kCircleCentre || shape.variant_ == kCircleTwoPoints) {
        if (control)
            pt.y = shape.p[0].y;
        else if (shift)
            pt.x = shape.p[0].x;
        if (Same(shape.p[1], pt) && !(flags & kMoveFlagEndDrag))
            return;
        target = &shape.p[1];
    } else if (shape.variant_ == kTwoCirclesCentre) {
        // This variant pairs a centre with a rim point, so the rim points (counts 2 and 4) snap to
        // their own centre, while the second centre (count 3) moves freely.
        if (c == 2) {
            pt = AxisSnap(shape.p[0], pt, flags);
            target = &shape.p[1];
        } else if (c == 3) {
            target = &shape.q[0];
        } else if (c == 4) {
            pt = AxisSnap(shape.q[0], pt, flags);
            target = &shape.q[1];
        }
    } else if (c == 2) {
        pt = AxisSnap(shape.p[0], pt, flags);
        target = &shape.p[1];
    } else if (c == 3) {
        // The third point is guided by the line through P1 and P2. Control puts it on that line
        // only for the ring by centre, where P3 just sets a radius; on the other variants three
        // points in a line would define no circle.
        if (shift)
            pt = ProjectOntoPerpendicular(shape.p[0], shape.p[1], pt);
        else if (control && shape.variant_ == kAnnulusCentre)
            pt = ProjectOntoLine(shape.p[0], shape.p[1], pt);
        target = &shape.p[2];
    } else if (c == 4) {
        // The first Q point has no neighbour in its own group to snap to.
        target = &shape.q[0];
    } else if (c == 5) {
        pt = AxisSnap(shape.q[0], pt, flags);
        target = &shape.q[1];
    } else if (c == 6) {
        if (shift)
            pt = ProjectOntoPerpendicular(shape.q[0], shape.q[1], pt);
        target = &shape.q[2];
    }
    // No target is left when the count matches no case, and an unchanged point causes no repaint
    // or notification.
    if (!target || Same(*target, pt))
        return;
    // Comes before the write, while the figure still has its old outline.
    shape.Invalidate();
    *target = pt;
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

// Fixes the floating point and opens the next one. Two circles by three points go through counts
// 2, 3, 4, 5 and 6; false means the variant takes no further point and the count stays as it was.
bool CircleEditing::AddPoint(POINT pt, unsigned flags) {
    Circle& shape = figure();
    const int c = shape.pointCount;
    // These two variants are complete from the start, and TrackPoint alone positions their second
    // point.
    if (shape.variant_ == kCircleCentre || shape.variant_ == kCircleTwoPoints)
        return false;
    // The click lands where the floating point would be snapped.
    TrackPoint(pt, flags | kMoveFlagEndDrag);
    auto take = [&](POINT& a, POINT& b, int count) {
        // The new floating point starts on top of the one just placed. Until it moves, a
        // three-point fit sees coincident points and fails, which is why drawing and hit tests
        // have a polyline fallback.
        b = a;
        shape.pointCount = count;
        return true;
    };
    if (shape.variant_ == kTwoCirclesCentre) {
        if (c == 2)
            return take(shape.p[1], shape.q[0], 3);
        if (c == 3)
            return take(shape.q[0], shape.q[1], 4);
        return false;
    }
    if (shape.variant_ == kTwoCirclesThreePoints || shape.variant_ == kCircleHollowness) {
        if (c == 2)
            return take(shape.p[1], shape.p[2], 3);
        if (c == 3)
            return take(shape.p[2], shape.q[0], 4);
        if (c == 4)
            return take(shape.q[0], shape.q[1], 5);
        if (c == 5)
            return take(shape.q[1], shape.q[2], 6);
        return false;
    }
    if (c == 2)
        return take(shape.p[1], shape.p[2], 3);
    // Only this ring needs a fourth point; the circle, the arc and the ring by centre are finished
    // at three.
    if (c == 3 && shape.variant_ == kAnnulusThreePoints)
        return take(shape.p[2], shape.q[0], 4);
    return false;
}

// ---- handles ----

int CircleEditing::GetHandleCount() const {
    const Circle& shape = figure();
    CircleFit a, b;
    switch (shape.variant_) {
    case kCircleCentre:
        return 2;
    case kCircleTwoPoints:
        // The two ends of the diameter plus the computed centre.
        return 3;
    case kCircleThreePoints:
        // The centre becomes a fourth handle only when the points define a circle.
        return shape.GetCircle(&a) ? 4 : shape.pointCount;
    case kTwoCirclesCentre:
        // The centres are stored points here, so no computed handles are added.
        return std::min(shape.pointCount, 4);
    case kTwoCirclesThreePoints:
    case kCircleHollowness: {
        // Each fitted circle adds a centre to its three points: both fitted give 8 handles, a
        // collinear first triple gives 3 + 4 = 7.
        const int first = shape.GetFirstCircle(&a) ? 4 : std::min(shape.pointCount, 3);
        const int second = shape.GetSecondCircle(&b) ? 4 : std::max(shape.pointCount - 3, 0);
        return first + second;
    }
    case kAnnulusThreePoints: {
        CircleFit f;
        const bool circle =
            shape.pointCount >= 3 && CircleFromThreePoints(shape.p[0], shape.p[1], shape.p[2], &f);
        return shape.pointCount + (circle ? 1 : 0);
    }
    default:
        return shape.pointCount;
    }
}

// Handles are numbered from 1, and (-1,-1) reports one that does not exist. The numbering must
// agree with HandleRole and MoveHandle.
PointD CircleEditing::GetHandlePoint(int i) const {
    const Circle& shape = figure();
    CircleFit a, b;
    const PointD none{-1, -1};
    switch (shape.variant_) {
    case kCircleCentre:
    case kCircleArc:
    case kAnnulusCentre:
        return i >= 1 && i <= 3 ? ToPointD(shape.p[i - 1]) : none;
    case kCircleTwoPoints:
        if (i == 3 && shape.GetCircle(&a))
            return a.centre;
        return i >= 1 && i <= 2 ? ToPointD(shape.p[i - 1]) : none;
    case kCircleThreePoints:
        if (i == 4 && shape.GetCircle(&a))
            return a.centre;
        return i >= 1 && i <= 3 ? ToPointD(shape.p[i - 1]) : none;
    case kTwoCirclesCentre:
        return i >= 1 && i <= 4 ? ToPointD(shape.Slot(i - 1)) : none;
    case kAnnulusThreePoints: {
        PointD c;
        if (i == 5 && shape.GetAnnulusCenter(&c))
            return c;
        return i >= 1 && i <= 4 ? ToPointD(shape.Slot(i - 1)) : none;
    }
    default: {
        const bool first = shape.GetFirstCircle(&a);
        if (first && i == 4)
            return a.centre;
        // The Q handles move up by one when the first circle has a centre handle. With it the
        // order is P 1 to 3, centre 4, Q 5 to 7, centre 8; without it Q is 4 to 6 and the second
        // centre 7.
        const int qStart = first ? 5 : 4; // handle of Q1
        if (i >= 1 && i <= 3)
            return ToPointD(shape.p[i - 1]);
        if (i >= qStart && i < qStart + 3)
            return ToPointD(shape.q[i - qStart]);
        if (i == qStart + 3 && shape.GetSecondCircle(&b))
            return b.centre;
        return none;
    }
    }
}

namespace {

// Which handle moves what: 0 a point, 1 the whole object, 2 the first circle, 3 the second.
int HandleRole(std::int32_t variant, int i, bool firstCircle) {
    switch (variant) {
    case kCircleCentre:
    case kAnnulusCentre:
        // P1 is the centre, so dragging it carries the whole figure, while the other points change
        // a radius.
        return i == 1 ? 1 : 0;
    case kCircleTwoPoints:
        return i == 3 ? 1 : 0;
    case kCircleThreePoints:
        return i == 4 ? 1 : 0;
    case kAnnulusThreePoints:
        return i == 5 ? 1 : 0;
    case kTwoCirclesCentre:
        // Handles 1 and 3 are the stored centres P1 and Q1, and each takes its own circle along.
        return i == 1 ? 2 : i == 3 ? 3 : 0;
    case kTwoCirclesThreePoints:
    case kCircleHollowness:
        // Follows the shifted numbering of GetHandlePoint: the second centre is handle 8 or 7,
        // depending on whether the first circle exists.
        if (firstCircle)
            return i == 4 ? 2 : i == 8 ? 3 : 0;
        return i == 7 ? 3 : 0;
    default:
        return 0;
    }
}

} // namespace

// The four-way cursor marks the handles that move a circle or the whole object instead of a single
// point.
Qt::CursorShape CircleEditing::GetHandleCursor(int i) const {
    CircleFit a;
    return HandleRole(figure().variant_, i, figure().GetFirstCircle(&a)) != 0 ? Qt::SizeAllCursor
                                                                              : Qt::ArrowCursor;
}

void CircleEditing::MoveHandle(int i, POINT pt, unsigned flags) {
    Circle& shape = figure();
    CircleFit a;
    const int role = HandleRole(shape.variant_, i, shape.GetFirstCircle(&a));
    // A centre is dragged by turning the mouse position into an offset, which moves the points
    // that define it; computed centres are never stored.
    if (role != 0) {
        const PointD centre = GetHandlePoint(i);
        if (centre.x == -1 && centre.y == -1)
            return;
        // A centre handle whose circle does not exist names nothing.
        if ((role == 3 && !shape.GetSecondCircle(&a)) ||
            (role == 2 && !shape.GetFirstCircle(&a) && shape.variant_ != kTwoCirclesCentre))
            return;
        // A computed centre may lie between pixels, but points are whole. From 10.4 to 13 the
        // distance is 2.6, and adding 0.5 before truncating gives 3.
        const POINT offset{LONG(std::trunc(pt.x - centre.x + 0.5)), LONG(std::trunc(pt.y - centre.y + 0.5))};
        if (role == 1)
            Move(offset, flags);
        else
            shape.MoveCircleOf(role - 2, offset, flags);
        return;
    }
    // A single point is held inside the image here; the centre moves above have their offset
    // limited instead.
    pt = ClampPointInto(shape.LayerImageRect(), pt);
    int slot = i - 1;
    if (shape.variant_ == kTwoCirclesThreePoints || shape.variant_ == kCircleHollowness) {
        // Undoes the handle numbering: with a first circle handle 5 becomes slot 3, which is q[0],
        // and without one handle 4 does. A first centre handle has already left through the role
        // branch.
        const int qStart = shape.GetFirstCircle(&a) ? 5 : 4;
        slot = i <= 3 ? i - 1 : 3 + (i - qStart);
    }
    if (slot < 0 || slot > 5)
        return;
    POINT& target = shape.Slot(slot);
    if (Same(target, pt))
        return;
    shape.Invalidate();
    target = pt;
    shape.NotifyChanged(RefreshesRowOnly(flags));
    // The second call covers the outline at its new place, the one before the write covered the
    // old.
    shape.Invalidate();
}

// ---- moves ----

int Circle::UsedPointCount() const {
    switch (variant_) {
    case kCircleCentre:
    case kCircleTwoPoints:
        // Their count stays 0, so it cannot be used here.
        return 2;
    case kTwoCirclesCentre:
        return std::min(pointCount, 4);
    case kTwoCirclesThreePoints:
    case kCircleHollowness:
        return std::min(pointCount, 6);
    case kAnnulusThreePoints:
        return std::min(pointCount, 4);
    default:
        return std::min(pointCount, 3);
    }
}

// Returns false when the move should not happen, and may shorten the offset on the way.
bool Circle::ClampOffset(POINT* offset) const {
    const RECT img = LayerImageRect();
    std::vector<POINT> used;
    for (int k = 0; k < UsedPointCount(); ++k)
        used.push_back(Slot(k));
    // A figure that already has a point outside the image moves without a limit, so it can still
    // be dragged.
    for (const POINT& pt : used)
        if (!ContainsInclusive(img, pt))
            return true;
    return ClampMoveInto(img, used.data(), used.size(), offset);
}

void Circle::ShiftBy(POINT offset) {
    // The three-point pairs shift all six points, including those not placed yet; the other
    // variants shift only the points in use.
    const int n = variant_ == kTwoCirclesThreePoints || variant_ == kCircleHollowness ? 6 : UsedPointCount();
    for (int k = 0; k < n; ++k) {
        POINT& pt = Slot(k);
        pt.x += offset.x;
        pt.y += offset.y;
    }
}

// Gives the slot range of one circle as far as it is placed. By three points with a count of 5,
// part 1 starts at slot 3 and has 2 points; by centre with a count of 3 it starts at slot 2 and
// has 1.
void Circle::PartSlots(int part, int* first, int* count) const {
    const int per = variant_ == kTwoCirclesCentre ? 2 : 3;
    *first = part == 0 ? 0 : per;
    *count = part == 0 ? std::min(pointCount, per) : std::max(0, std::min(pointCount - per, per));
}

void Circle::MoveCircleOf(int part, POINT offset, unsigned flags) {
    // ClampOffset looks at every used point of the figure, so the circle that stays put takes part
    // in the limit as well.
    if ((offset.x == 0 && offset.y == 0) || !ClampOffset(&offset))
        return;
    const int per = variant_ == kTwoCirclesCentre ? 2 : 3;
    Invalidate();
    for (int k = 0; k < per; ++k) {
        // Slots run on from one circle to the next, so part 1 begins at slot 2 for circles by
        // centre and at slot 3 otherwise.
        POINT& pt = Slot(part * per + k);
        pt.x += offset.x;
        pt.y += offset.y;
    }
    Invalidate();
    NotifyChanged(RefreshesRowOnly(flags));
}

// Moves one circle by the points placed so far. In contrast to MoveCircleOf, the limit is worked
// out from the points of that part alone.
void CircleEditing::MovePart(POINT offset, int part, unsigned flags) {
    Circle& shape = figure();
    if (!shape.IsTwoCircles() || (part != 0 && part != 1) || (offset.x == 0 && offset.y == 0))
        return;
    int first = 0, count = 0;
    shape.PartSlots(part, &first, &count);
    if (count == 0)
        return;
    const RECT img = shape.LayerImageRect();
    // As in ClampOffset, one used point outside the image, in either circle, lifts the limit.
    bool outside = false;
    for (int k = 0; k < shape.UsedPointCount(); ++k)
        outside = outside || !ContainsInclusive(img, shape.Slot(k));
    std::vector<POINT> pts;
    for (int k = 0; k < count; ++k)
        pts.push_back(shape.Slot(first + k));
    if (!outside && !ClampMoveInto(img, pts.data(), pts.size(), &offset))
        return;
    shape.Invalidate();
    for (int k = 0; k < count; ++k) {
        POINT& pt = shape.Slot(first + k);
        pt.x += offset.x;
        pt.y += offset.y;
    }
    shape.Invalidate();
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

// ---- hit tests ----

bool Circle::CircleHit(const CircleFit& c, POINT pt) const {
    const double d = std::hypot(pt.x - c.centre.x, pt.y - c.centre.y);
    // A filled circle is hit anywhere on its disc, an unfilled one only near its outline.
    if (fillFlag)
        return d * d <= c.radius * c.radius;
    // Four screen pixels at 96 dpi, converted to image pixels: at 192 dpi and zoom 2 that is 8 / 2
    // = 4. A thick pen widens it to half the pen's width.
    const double tolerance =
        std::max(MulDiv(4, Options().dpiX, 96) / ZoomRatio(), double(pen.lopnWidth.x / 2));
    return std::fabs(d - c.radius) < tolerance;
}

bool Circle::PolylineHit(const std::vector<POINT>& pts, POINT pt) const {
    // Written as i + 1 < size because size - 1 would wrap around for an empty list. A single point
    // has no segment and is never hit.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        if (Editing().SegmentHit(ToPointD(pts[i]), ToPointD(pts[i + 1]), pt))
            return true;
    return false;
}

bool Circle::RingGeometry(PointD* centre, double* inner, bool* hasInner, double* outer,
                          bool* hasOuter) const {
    // On failure the two flags are left alone, so callers set them to false beforehand.
    if (!GetAnnulusCenter(centre))
        return false;
    *hasInner = GetInnerRadius(inner);
    *hasOuter = GetOuterRadius(outer);
    return true;
}

bool CircleEditing::HitTest(POINT pt) const {
    // An outline may reach past the image, but that part cannot be hit.
    if (!ContainsInclusive(figure().LayerImageRect(), pt))
        return false;
    CircleFit a, b;
    auto placed = [this](int from, int n) {
        std::vector<POINT> v;
        for (int k = 0; k < n; ++k)
            v.push_back(figure().Slot(from + k));
        return v;
    };
    switch (figure().variant_) {
    case kCircleCentre:
    case kCircleTwoPoints:
    case kCircleThreePoints:
        if (figure().GetCircle(&a))
            return figure().CircleHit(a, pt);
        return figure().PolylineHit(placed(0, std::min(figure().pointCount, 3)), pt);
    case kCircleArc: {
        ArcSpan span;
        if (!figure().GetArc(&a, &span))
            return figure().PolylineHit(placed(0, std::min(figure().pointCount, 3)), pt);
        const double tolerance = std::max(MulDiv(4, Options().dpiX, 96) / figure().ZoomRatio(),
                                          double(figure().pen.lopnWidth.x / 2));
        const double d = std::hypot(pt.x - a.centre.x, pt.y - a.centre.y);
        if (std::fabs(d - a.radius) >= tolerance)
            return false;
        const double angle = std::atan2(pt.y - a.centre.y, pt.x - a.centre.x);
        // When the start is above the end, the arc crosses the seam at pi and either side of it
        // counts. From 3.0 to -3.0, an angle of 3.1 is hit and 0 is not.
        if (span.startAngle < span.endAngle)
            return angle >= span.startAngle && angle <= span.endAngle;
        return angle >= span.startAngle || angle <= span.endAngle;
    }
    case kAnnulusCentre:
    case kAnnulusThreePoints: {
        PointD c;
        double rin = 0, rout = 0;
        bool hasIn = false, hasOut = false;
        // The inner circle is the first to exist, and without it there is nothing to test.
        if (!figure().RingGeometry(&c, &rin, &hasIn, &rout, &hasOut) || !hasIn)
            return false;
        const double d = std::hypot(pt.x - c.x, pt.y - c.y);
        if (hasOut && figure().fillFlag)
            return d >= std::min(rin, rout) && d <= std::max(rin, rout);
        const double tolerance = std::max(MulDiv(4, Options().dpiX, 96) / figure().ZoomRatio(),
                                          double(figure().pen.lopnWidth.x / 2));
        return (hasOut && std::fabs(d - rout) < tolerance) || std::fabs(d - rin) < tolerance;
    }
    case kTwoCirclesCentre: {
        const bool first = figure().GetFirstCircle(&a), second = figure().GetSecondCircle(&b);
        if ((first && figure().CircleHit(a, pt)) || (second && figure().CircleHit(b, pt)))
            return true;
        // The line joining the two centres also counts as part of the figure.
        return first && second && SegmentHit(ToPointD(figure().p[0]), ToPointD(figure().q[0]), pt);
    }
    default: {
        const bool first = figure().GetFirstCircle(&a), second = figure().GetSecondCircle(&b);
        // Each circle is tested as it is drawn: by its outline or disc once fitted, otherwise by
        // the polyline of the points placed so far.
        if (first ? figure().CircleHit(a, pt)
                  : figure().PolylineHit(placed(0, std::min(figure().pointCount, 3)), pt))
            return true;
        if (second ? figure().CircleHit(b, pt)
                   : figure().PolylineHit(placed(3, std::clamp(figure().pointCount - 3, 0, 3)), pt))
            return true;
        return first && second && SegmentHit(a.centre, b.centre, pt);
    }
    }
}

// Circles, arcs and annuli reach their fitted outlines, which their points do not bound.
bool Circle::GetHitExtent(RECT*) const {
    return false;
}

// Returns 0 for the first circle, 1 for the second and -1 for neither. Where both are hit, the
// first wins.
int CircleEditing::HitTestPart(POINT pt) const {
    if (!figure().IsTwoCircles())
        return -1;
    CircleFit a, b;
    int first = 0, count = 0;
    auto pointsOf = [this](int from, int n) {
        std::vector<POINT> v;
        for (int k = 0; k < n; ++k)
            v.push_back(figure().Slot(from + k));
        return v;
    };
    figure().PartSlots(0, &first, &count);
    if (figure().GetFirstCircle(&a)
            ? figure().CircleHit(a, pt)
            : (figure().variant_ != kTwoCirclesCentre && figure().PolylineHit(pointsOf(first, count), pt)))
        return 0;
    figure().PartSlots(1, &first, &count);
    if (figure().GetSecondCircle(&b)
            ? figure().CircleHit(b, pt)
            : (figure().variant_ != kTwoCirclesCentre && figure().PolylineHit(pointsOf(first, count), pt)))
        return 1;
    return -1;
}

// Tests the defining points and not the outline, so a circle can count as inside while its curve
// bulges past the rectangle.
bool Circle::IsInRect(RECT r) const {
    const RECT n = NormalisedRect(r);
    std::vector<POINT> used;
    switch (variant_) {
    // For the two-circle variants a circle takes part only once all its points are placed; a
    // half-built second one is ignored.
    case kTwoCirclesCentre:
        if (pointCount >= 2)
            used = {p[0], p[1]};
        if (pointCount >= 4)
            used.insert(used.end(), {q[0], q[1]});
        break;
    case kTwoCirclesThreePoints:
    case kCircleHollowness:
        if (pointCount >= 3)
            used = {p[0], p[1], p[2]};
        if (pointCount >= 6)
            used.insert(used.end(), {q[0], q[1], q[2]});
        break;
    default:
        for (int k = 0; k < UsedPointCount(); ++k)
            used.push_back(Slot(k));
        break;
    }
    return std::all_of(used.begin(), used.end(), [&](POINT pt) { return ContainsInclusive(n, pt); });
}

bool CircleEditing::HitTestLabel(QPoint client, int* which) const {
    // The base class always gets a local to fill, so which may be null, and it is written only
    // when the hit is accepted.
    int hit = 0;
    if (!ShapeEditing::HitTestLabel(client, &hit))
        return false;
    // A ring whose names are off is found by its value annotations alone.
    if (hit == 0 && figure().IsAnnulus() && !Options().labelName)
        return false;
    if (which)
        *which = hit;
    return true;
}
