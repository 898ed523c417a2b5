// Line2: building click by click with the variant's constraints, handle drags (a Control drag
// turns the other segments), moves of the object or one part, typed coordinates and hit tests.

#include "measure/objects/line2_shape.h"
#include "measure/objects/line2_shape_roles.h"

#include <algorithm>
#include <cmath>

// Adjusts only the newest point, at pointCount - 1, so a caller writes that point and sets
// pointCount before calling. Earlier points are not touched.
void Line2::ConstrainPlaced(unsigned flags) {
    const int i = pointCount - 1;
    if (i == 1) {
        // Flag 8 makes the first segment horizontal and wins over flag 4, which makes it vertical.
        if (flags & 8)
            pt[1].y = pt[0].y;
        else if (flags & 4)
            pt[1].x = pt[0].x;
        return;
    }
    if (IsParallel4()) {
        // An odd index ends a segment, so the point is projected onto the line through that
        // segment's start, parallel to P0-P1. An even index starts a segment and stays where it
        // was put.
        if (i == 3 || i == 5 || i == 7)
            pt[i] = ProjectWithSlopeOf(pt[0], pt[1], pt[i - 1], pt[i]);
        return;
    }
    // P2 stays free; only P3 completes a constrained second segment. For kLine2Perpendicular4 with
    // P0 (0,0), P1 (10,10), P2 (20,0) and P3 put at (10,20), P3 becomes (5,15), and P2-P3 =
    // (-15,15) is at right angles to (10,10).
    if (i != 3)
        return;
    if (variant_ == kLine2Parallel) {
        pt[3] = ProjectWithSlopeOf(pt[0], pt[1], pt[2], pt[3]);
    } else if (variant_ == kLine2Perpendicular4) {
        // P3 moves along the first segment's direction until P2-P3 is perpendicular to it.
        if (pt[0].x == pt[1].x)
            pt[3].y = pt[2].y;
        else if (pt[0].y == pt[1].y)
            pt[3].x = pt[2].x;
        else
            pt[3] = ProjectWithSlopeOf(pt[0], pt[1], pt[3], pt[2]);
    }
}

void Line2Editing::TrackPoint(POINT p, unsigned flags) {
    Line2& shape = figure();
    // With three points, P2 is only a copy of P1 until the next click, so there is nothing to
    // track. In kLine2Perpendicular3 only P1 follows the pointer, because the click that sets P2
    // also completes the figure.
    if (shape.pointCount < 2 || (shape.variant_ == kLine2Perpendicular3 && shape.pointCount != 2) ||
        (!shape.IsParallel4() && shape.pointCount == 3))
        return;
    const int i = shape.pointCount - 1;
    // The end of a drag goes through even without movement, so that the final notification is
    // still sent.
    if (shape.pt[i].x == p.x && shape.pt[i].y == p.y && !(flags & kMoveFlagEndDrag))
        return;
    shape.Invalidate();
    shape.pt[i] = p;
    shape.ConstrainPlaced(flags);
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

// Fixes the point that followed the pointer and opens the next one. Returns true while more clicks
// are needed and false once the figure is complete.
bool Line2Editing::AddPoint(POINT p, unsigned flags) {
    Line2& shape = figure();
    if (shape.IsParallel4()) {
        const int i = shape.pointCount - 1;
        shape.pt[i] = p;
        shape.ConstrainPlaced(flags);
        if (shape.pointCount >= 8) {
            shape.NotifyChanged(false);
            return false;
        }
        // The next point starts under the pointer, so TrackPoint has a live point to move. Eight
        // points are complete, and the check above keeps the index inside the array.
        shape.pt[shape.pointCount] = p;
        ++shape.pointCount;
        shape.ConstrainPlaced(flags);
        shape.NotifyChanged(false);
        return true;
    }
    switch (shape.pointCount) {
    case 2:
        shape.pt[1] = p;
        shape.ConstrainPlaced(flags);
        // The third slot is only seeded here. A count of 3 therefore means one finished segment,
        // which is how UsedPointCount and IsInRect read it.
        shape.pt[2] = shape.pt[1];
        shape.pointCount = 3;
        shape.NotifyChanged(false);
        return true;
    case 3:
        // One click sets both ends of the second segment. P3 then follows the pointer, except in
        // kLine2Perpendicular3, where it is derived by UpdateFoot and the figure is finished.
        shape.pt[2] = shape.pt[3] = p;
        shape.pointCount = 4;
        if (shape.variant_ == kLine2Perpendicular3) {
            shape.UpdateFoot();
            shape.NotifyChanged(false);
            return false;
        }
        shape.NotifyChanged(false);
        return true;
    default:
        shape.pt[3] = p;
        shape.ConstrainPlaced(flags);
        shape.NotifyChanged(false);
        return false;
    }
}

PointD Line2Editing::GetHandlePoint(int i) const {
    // Handles are numbered from 1 and points from 0; (-1,-1) stands for a handle that does not
    // exist.
    if (i < 1 || i > GetHandleCount())
        return {-1, -1};
    return ToPointD(figure().pt[i - 1]);
}

void Line2Editing::BeginHandleDrag() {
    Line2& shape = figure();
    // Must run before a drag with flag 8: MoveHandle then turns the other segments from these
    // saved positions, so rounding does not build up from one mouse move to the next.
    std::copy(std::begin(shape.pt), std::end(shape.pt), shape.anchor_);
}

void Line2Editing::MoveHandle(int i, POINT p, unsigned flags) {
    Line2& shape = figure();
    if (i < 1 || i > GetHandleCount())
        return;
    p = ClampPointInto(shape.LayerImageRect(), p);
    const int k = i - 1;
    if (shape.pt[k].x == p.x && shape.pt[k].y == p.y)
        return;
    const bool rotate = flags & 8;
    shape.Invalidate();
    // Flipping the lowest bit pairs 0 with 1, 2 with 3, 4 with 5 and 6 with 7.
    const int partner = k ^ 1; // the other end of the same segment
    if (shape.variant_ == kLine2Parallel || shape.variant_ == kLine2Perpendicular4) {
        const bool perpendicular = shape.variant_ == kLine2Perpendicular4;
        // The direction a segment keeps: the other segment's, or its normal.
        auto project = [&](int moved, int other0) {
            const POINT a = shape.pt[other0], b = shape.pt[other0 + 1];
            // Turns b - a by 90 degrees about a: with a (0,0) and b (10,4) the direction is
            // (-4,10), whose dot product with (10,4) is 0.
            const POINT dirB = perpendicular ? POINT{a.x - (b.y - a.y), a.y + (b.x - a.x)} : b;
            shape.pt[moved] = ProjectWithSlopeOf(a, dirB, shape.pt[moved ^ 1], shape.pt[moved]);
        };
        shape.pt[k] = p;
        if (!rotate) {
            // Without flag 8 the dragged point slides along its own segment's line, so the length
            // changes but the direction stays that of the other segment.
            project(k, k < 2 ? 2 : 0);
        } else {
            const int far = k < 2 ? k + 2 : k - 2; // the partner on the other segment
            // With flag 8 the dragged segment turns freely and the other one follows. For k = 0,
            // P2 is restored and then projected about P3, using the new P0-P1 as the reference.
            shape.pt[far] = shape.anchor_[far];
            project(far, k < 2 ? 0 : 2);
        }
    } else if (shape.variant_ == kLine2Perpendicular3) {
        if (k == 3) {
            // The foot stays on the line of P0-P1, and P2 shifts by the same amount, so the
            // perpendicular keeps its length and direction.
            const POINT foot = ProjectWithSlopeOf(shape.pt[0], shape.pt[1], shape.pt[0], p);
            shape.pt[2].x += foot.x - shape.pt[3].x;
            shape.pt[2].y += foot.y - shape.pt[3].y;
            shape.pt[3] = foot;
        } else {
            shape.pt[k] = p;
            shape.UpdateFoot();
        }
    } else if (shape.IsParallel4()) {
        if (!rotate) {
            shape.pt[k] = p;
            // The first segment takes its direction from the second; the others take theirs from
            // the first.
            const int ref = k < 2 ? 2 : 0;
            shape.pt[k] =
                ProjectWithSlopeOf(shape.pt[ref], shape.pt[ref + 1], shape.pt[partner], shape.pt[k]);
        } else {
            // Restores all points before the new position is written; the other order would lose
            // the drag.
            std::copy(std::begin(shape.anchor_), std::end(shape.anchor_), shape.pt);
            shape.pt[k] = p;
            const int seg = k / 2;
            const int a = 2 * seg, b = a + 1;
            // Dragging k = 5 turns segment 2 (P4-P5); P1, P3 and P7 are then projected about P0,
            // P2 and P6.
            for (int s = 0; s < shape.pointCount / 2; ++s) {
                if (s == seg)
                    continue;
                // The end of the dragged point's role turns about the other end.
                const int moved = 2 * s + (k % 2), pivot = 2 * s + 1 - (k % 2);
                shape.pt[moved] =
                    ProjectWithSlopeOf(shape.pt[a], shape.pt[b], shape.pt[pivot], shape.pt[moved]);
            }
        }
    } else {
        shape.pt[k] = p;
    }
    shape.Invalidate();
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

// Counts the points that were really entered: the seeded third point and the derived foot of
// kLine2Perpendicular3 are left out, so they do not limit a move in ClampOffset.
int Line2::UsedPointCount() const {
    if (IsParallel4())
        return std::clamp(pointCount, 0, 8);
    if (pointCount == 3)
        return 2;
    if (variant_ == kLine2Perpendicular3 && pointCount == 4)
        return 3;
    return std::clamp(pointCount, 0, 4);
}

bool Line2::ClampOffset(POINT* offset) const {
    const RECT img = LayerImageRect();
    const int n = UsedPointCount();
    // A figure already partly outside the image keeps its offset unclamped, so it can still be
    // moved.
    for (int i = 0; i < n; ++i)
        if (!ContainsInclusive(img, pt[i]))
            return true;
    return ClampMoveInto(img, pt, std::size_t(n), offset);
}

void Line2::ShiftBy(POINT offset) {
    const int n = variant_ == kLine2Perpendicular3 && pointCount == 3 ? 2 : std::clamp(pointCount, 0, 8);
    for (int i = 0; i < n; ++i) {
        pt[i].x += offset.x;
        pt[i].y += offset.y;
    }
    // The foot is derived, so it is computed again after the points it depends on have moved.
    UpdateFoot();
}

// Takes the part numbers that HitTestPart returns: 0 to 3 are single segments, while 10 and 11 are
// centre lines that carry the segment pairs P0-P3 and P4-P7.
void Line2Editing::MovePart(POINT offset, int part, unsigned flags) {
    Line2& shape = figure();
    int first = 0, count = 0;
    if (shape.IsParallel4()) {
        if (part >= 0 && part <= 3) {
            first = 2 * part;
            count = 2;
        } else if (part == 10 || part == 11) {
            first = part == 10 ? 0 : 4;
            count = 4;
        }
        // An unfinished figure moves only the points it has: with five points, part 11 moves just
        // P4 and part 3 moves nothing.
        count = std::clamp(shape.pointCount - first, 0, count);
    } else {
        first = part == 0 ? 0 : 2;
        count = part == 0 || shape.pointCount >= 4 ? 2 : 0;
    }
    if (count == 0 || (offset.x == 0 && offset.y == 0))
        return;
    const RECT img = shape.LayerImageRect();
    bool inside = true;
    for (int i = 0; i < count; ++i)
        inside = inside && ContainsInclusive(img, shape.pt[first + i]);
    if (inside && !ClampMoveInto(img, shape.pt + first, std::size_t(count), &offset))
        return;
    shape.Invalidate();
    for (int i = 0; i < count; ++i) {
        shape.pt[first + i].x += offset.x;
        shape.pt[first + i].y += offset.y;
    }
    shape.UpdateFoot();
    shape.Invalidate();
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

void Line2Editing::MoveLabel(POINT offset, int which) {
    Line2& shape = figure();
    // HitTestLabel reports the distance line as label 1 under these same conditions, so the two
    // must change together.
    if (which == 1 && (shape.variant_ == kLine2Parallel || shape.IsParallel4()) && shape.labelType == 4) {
        // The distance line slides along the first segment.
        shape.Invalidate();
        shape.valueLabelOffset[0].x += offset.x;
        shape.valueLabelOffset[0].y += offset.y;
        shape.Invalidate();
        return;
    }
    ShapeEditing::MoveLabel(offset, which);
}

bool Line2Editing::SetCoordinate(int i, POINT edited) {
    Line2& shape = figure();
    // Only a complete figure accepts typed values. Here i counts from 0, unlike the handle
    // numbers.
    const int complete = shape.IsParallel4() ? 8 : 4;
    if (shape.pointCount < complete || i < 0 || i >= shape.pointCount)
        return false;
    if (shape.pt[i].x == edited.x && shape.pt[i].y == edited.y)
        return true;
    shape.Invalidate();
    // Decided before anything is written. In the constrained cases a changed x takes precedence
    // and y follows from the line.
    const bool editX = shape.pt[i].x != edited.x;
    const int partner = i ^ 1;
    auto alongLine = [&](POINT a, POINT b) {
        // The point moves on the line through its partner with the direction a-b.
        if (a.y == b.y) {
            if (editX)
                shape.pt[i].x = edited.x;
            else
                shape.pt[i].y = shape.pt[partner].y = edited.y;
        } else if (a.x == b.x) {
            if (editX)
                shape.pt[i].x = shape.pt[partner].x = edited.x;
            else
                shape.pt[i].y = edited.y;
        } else {
            // With slope 0.5 and the partner at (20,30), typing x = 41 gives y = trunc(30 + 10.5 +
            // 0.5) = 41, and typing y = 35 gives x = 30. Horizontal and vertical lines are handled
            // above, so k is neither zero nor a division by zero.
            const double k = (double(b.y) - a.y) / (double(b.x) - a.x);
            const POINT r = shape.pt[partner];
            if (editX)
                shape.pt[i] = {edited.x, LONG(std::trunc(r.y + (edited.x - r.x) * k + 0.5))};
            else
                shape.pt[i] = {LONG(std::trunc(r.x + (edited.y - r.y) / k + 0.5)), edited.y};
        }
    };
    if (shape.variant_ == kLine2Parallel || shape.variant_ == kLine2Perpendicular4 || shape.IsParallel4()) {
        const int ref = i < 2 ? 2 : 0;
        POINT a = shape.pt[ref], b = shape.pt[ref + 1];
        if (shape.variant_ == kLine2Perpendicular4)
            b = {a.x - (b.y - a.y), a.y + (b.x - a.x)};
        alongLine(a, b);
    } else if (shape.variant_ == kLine2Perpendicular3 && i == 3) {
        const POINT before = shape.pt[3];
        alongLine(shape.pt[0], shape.pt[1]);
        shape.pt[2].x += shape.pt[3].x - before.x;
        shape.pt[2].y += shape.pt[3].y - before.y;
    } else {
        shape.pt[i] = edited;
        shape.UpdateFoot();
    }
    shape.Invalidate();
    shape.NotifyChanged(false);
    return true;
}

// ---- hit tests ----

bool Line2::SegmentPartHit(int segment, POINT p) const {
    return Editing().SegmentHit(ToPointD(pt[2 * segment]), ToPointD(pt[2 * segment + 1]), p);
}

// The perpendicular of kLine2Perpendicular3 counts as a hit on the figure, although HitTestPart
// does not report it as a part.
bool Line2Editing::HitTest(POINT p) const {
    const Line2& shape = figure();
    return HitTestPart(p) >= 0 ||
           (shape.variant_ == kLine2Perpendicular3 && shape.pointCount == 4 && shape.SegmentPartHit(1, p));
}

// The perpendiculars and centre lines reach past the entered points.
bool Line2::GetHitExtent(RECT*) const {
    return false;
}

int Line2Editing::HitTestPart(POINT p) const {
    const Line2& shape = figure();
    if (shape.IsParallel4()) {
        // Segments are tried before centre lines and win where they overlap. The division drops a
        // last point that has no partner yet.
        for (int s = 0; s < shape.pointCount / 2; ++s)
            if (shape.SegmentPartHit(s, p))
                return s;
        if (shape.measureLine) {
            PointD a, b;
            if (shape.pointCount >= 4) {
                shape.CentreLine(0, &a, &b);
                if (SegmentHit(a, b, p))
                    return 10;
            }
            if (shape.pointCount >= 8) {
                shape.CentreLine(1, &a, &b);
                if (SegmentHit(a, b, p))
                    return 11;
            }
        }
        return -1;
    }
    if (shape.pointCount < 3)
        return -1;
    // The second segment is tried first, so it wins where the two cross.
    if (shape.pointCount == 4 && shape.variant_ != kLine2Perpendicular3 && shape.SegmentPartHit(1, p))
        return 1;
    return shape.SegmentPartHit(0, p) ? 0 : -1;
}

bool Line2::IsInRect(RECT r) const {
    const RECT n = NormalisedRect(r);
    if (IsParallel4())
        return std::all_of(pt, pt + std::clamp(pointCount, 0, 8),
                           [&](POINT q) { return ContainsInclusive(n, q); });
    if (pointCount > 4)
        return false;
    if (pointCount < 2)
        return true;
    if (!ContainsInclusive(n, pt[0]) || !ContainsInclusive(n, pt[1]))
        return false;
    // With three points P2 is still a copy of P1, so only a count of 4 brings in the second
    // segment.
    if (pointCount == 4) {
        if (!ContainsInclusive(n, pt[2]))
            return false;
        if (variant_ == kLine2Perpendicular4 && !ContainsInclusive(n, pt[3]))
            return false;
    }
    return true;
}

bool Line2Editing::HitTestLabel(QPoint client, int* which) const {
    const Line2& shape = figure();
    POINT s, e;
    if ((shape.variant_ == kLine2Parallel || shape.IsParallel4()) && shape.labelType == 4 &&
        shape.DistanceLine(&s, &e)) {
        const ViewMapping m = shape.Mapping();
        const double z = shape.ZoomRatio();
        const PointD c{double(client.x() - m.originX), double(client.y() - m.originY)};
        // A line of zero length has no direction to measure against. The ends are scaled by the
        // zoom so that hitSize is compared in view pixels at every zoom level.
        if (!(s.x == e.x && s.y == e.y) &&
            point_line_distance(c, {s.x * z, s.y * z}, {e.x * z, e.y * z}) < Options().hitSize) {
            if (which)
                *which = 1;
            return true;
        }
    }
    return ShapeEditing::HitTestLabel(client, which);
}
