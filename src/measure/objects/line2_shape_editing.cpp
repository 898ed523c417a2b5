// Line2: building click by click with the variant's constraints, handle drags (a Control drag
// turns the other segments), moves of the object or one part, typed coordinates and hit tests.

#include "measure/objects/line2_shape.h"

#include <algorithm>
#include <cmath>

void Line2::ConstrainPlaced(unsigned flags) {
    const int i = pointCount - 1;
    if (i == 1) {
        if (flags & 8)
            pt[1].y = pt[0].y;
        else if (flags & 4)
            pt[1].x = pt[0].x;
        return;
    }
    if (IsParallel4()) {
        if (i == 3 || i == 5 || i == 7)
            pt[i] = ProjectWithSlopeOf(pt[0], pt[1], pt[i - 1], pt[i]);
        return;
    }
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

void Line2::TrackPoint(POINT p, unsigned flags) {
    if (pointCount < 2 || (variant_ == kLine2Perpendicular3 && pointCount != 2) ||
        (!IsParallel4() && pointCount == 3))
        return;
    const int i = pointCount - 1;
    if (pt[i].x == p.x && pt[i].y == p.y && !(flags & kMoveFlagEndDrag))
        return;
    Invalidate();
    pt[i] = p;
    ConstrainPlaced(flags);
    NotifyChanged(RefreshesRowOnly(flags));
}

bool Line2::AddPoint(POINT p, unsigned flags) {
    if (IsParallel4()) {
        const int i = pointCount - 1;
        pt[i] = p;
        ConstrainPlaced(flags);
        if (pointCount >= 8) {
            NotifyChanged(false);
            return false;
        }
        pt[pointCount] = p;
        ++pointCount;
        ConstrainPlaced(flags);
        NotifyChanged(false);
        return true;
    }
    switch (pointCount) {
    case 2:
        pt[1] = p;
        ConstrainPlaced(flags);
        pt[2] = pt[1];
        pointCount = 3;
        NotifyChanged(false);
        return true;
    case 3:
        pt[2] = pt[3] = p;
        pointCount = 4;
        if (variant_ == kLine2Perpendicular3) {
            UpdateFoot();
            NotifyChanged(false);
            return false;
        }
        NotifyChanged(false);
        return true;
    default:
        pt[3] = p;
        ConstrainPlaced(flags);
        NotifyChanged(false);
        return false;
    }
}

PointD Line2::GetHandlePoint(int i) const {
    if (i < 1 || i > GetHandleCount())
        return {-1, -1};
    return ToPointD(pt[i - 1]);
}

void Line2::BeginHandleDrag() {
    std::copy(std::begin(pt), std::end(pt), anchor_);
}

void Line2::MoveHandle(int i, POINT p, unsigned flags) {
    if (i < 1 || i > GetHandleCount())
        return;
    p = ClampPointInto(LayerImageRect(), p);
    const int k = i - 1;
    if (pt[k].x == p.x && pt[k].y == p.y)
        return;
    const bool rotate = flags & 8;
    Invalidate();
    const int partner = k ^ 1; // the other end of the same segment
    if (variant_ == kLine2Parallel || variant_ == kLine2Perpendicular4) {
        const bool perpendicular = variant_ == kLine2Perpendicular4;
        // The direction a segment keeps: the other segment's, or its normal.
        auto project = [&](int moved, int other0) {
            const POINT a = pt[other0], b = pt[other0 + 1];
            const POINT dirB = perpendicular ? POINT{a.x - (b.y - a.y), a.y + (b.x - a.x)} : b;
            pt[moved] = ProjectWithSlopeOf(a, dirB, pt[moved ^ 1], pt[moved]);
        };
        pt[k] = p;
        if (!rotate) {
            project(k, k < 2 ? 2 : 0);
        } else {
            const int far = k < 2 ? k + 2 : k - 2; // the partner on the other segment
            pt[far] = anchor_[far];
            project(far, k < 2 ? 0 : 2);
        }
    } else if (variant_ == kLine2Perpendicular3) {
        if (k == 3) {
            const POINT foot = ProjectWithSlopeOf(pt[0], pt[1], pt[0], p);
            pt[2].x += foot.x - pt[3].x;
            pt[2].y += foot.y - pt[3].y;
            pt[3] = foot;
        } else {
            pt[k] = p;
            UpdateFoot();
        }
    } else if (IsParallel4()) {
        if (!rotate) {
            pt[k] = p;
            const int ref = k < 2 ? 2 : 0;
            pt[k] = ProjectWithSlopeOf(pt[ref], pt[ref + 1], pt[partner], pt[k]);
        } else {
            std::copy(std::begin(anchor_), std::end(anchor_), pt);
            pt[k] = p;
            const int seg = k / 2;
            const int a = 2 * seg, b = a + 1;
            for (int s = 0; s < pointCount / 2; ++s) {
                if (s == seg)
                    continue;
                // The end of the dragged point's role turns about the other end.
                const int moved = 2 * s + (k % 2), pivot = 2 * s + 1 - (k % 2);
                pt[moved] = ProjectWithSlopeOf(pt[a], pt[b], pt[pivot], pt[moved]);
            }
        }
    } else {
        pt[k] = p;
    }
    Invalidate();
    NotifyChanged(RefreshesRowOnly(flags));
}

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
    UpdateFoot();
}

void Line2::MovePart(POINT offset, int part, unsigned flags) {
    int first = 0, count = 0;
    if (IsParallel4()) {
        if (part >= 0 && part <= 3) {
            first = 2 * part;
            count = 2;
        } else if (part == 10 || part == 11) {
            first = part == 10 ? 0 : 4;
            count = 4;
        }
        count = std::clamp(pointCount - first, 0, count);
    } else {
        first = part == 0 ? 0 : 2;
        count = part == 0 || pointCount >= 4 ? 2 : 0;
    }
    if (count == 0 || (offset.x == 0 && offset.y == 0))
        return;
    const RECT img = LayerImageRect();
    bool inside = true;
    for (int i = 0; i < count; ++i)
        inside = inside && ContainsInclusive(img, pt[first + i]);
    if (inside && !ClampMoveInto(img, pt + first, std::size_t(count), &offset))
        return;
    Invalidate();
    for (int i = 0; i < count; ++i) {
        pt[first + i].x += offset.x;
        pt[first + i].y += offset.y;
    }
    UpdateFoot();
    Invalidate();
    NotifyChanged(RefreshesRowOnly(flags));
}

void Line2::MoveLabel(POINT offset, int which) {
    if (which == 1 && (variant_ == kLine2Parallel || IsParallel4()) && labelType == 4) {
        // The distance line slides along the first segment.
        Invalidate();
        valueLabelOffset[0].x += offset.x;
        valueLabelOffset[0].y += offset.y;
        Invalidate();
        return;
    }
    Shape::MoveLabel(offset, which);
}

bool Line2::SetCoordinate(int i, POINT edited) {
    const int complete = IsParallel4() ? 8 : 4;
    if (pointCount < complete || i < 0 || i >= pointCount)
        return false;
    if (pt[i].x == edited.x && pt[i].y == edited.y)
        return true;
    Invalidate();
    const bool editX = pt[i].x != edited.x;
    const int partner = i ^ 1;
    auto alongLine = [&](POINT a, POINT b) {
        // The point moves on the line through its partner with the direction a-b.
        if (a.y == b.y) {
            if (editX)
                pt[i].x = edited.x;
            else
                pt[i].y = pt[partner].y = edited.y;
        } else if (a.x == b.x) {
            if (editX)
                pt[i].x = pt[partner].x = edited.x;
            else
                pt[i].y = edited.y;
        } else {
            const double k = (double(b.y) - a.y) / (double(b.x) - a.x);
            const POINT r = pt[partner];
            if (editX)
                pt[i] = {edited.x, LONG(std::trunc(r.y + (edited.x - r.x) * k + 0.5))};
            else
                pt[i] = {LONG(std::trunc(r.x + (edited.y - r.y) / k + 0.5)), edited.y};
        }
    };
    if (variant_ == kLine2Parallel || variant_ == kLine2Perpendicular4 || IsParallel4()) {
        const int ref = i < 2 ? 2 : 0;
        POINT a = pt[ref], b = pt[ref + 1];
        if (variant_ == kLine2Perpendicular4)
            b = {a.x - (b.y - a.y), a.y + (b.x - a.x)};
        alongLine(a, b);
    } else if (variant_ == kLine2Perpendicular3 && i == 3) {
        const POINT before = pt[3];
        alongLine(pt[0], pt[1]);
        pt[2].x += pt[3].x - before.x;
        pt[2].y += pt[3].y - before.y;
    } else {
        pt[i] = edited;
        UpdateFoot();
    }
    Invalidate();
    NotifyChanged(false);
    return true;
}

// ---- hit tests ----

bool Line2::SegmentPartHit(int segment, POINT p) const {
    return SegmentHit(ToPointD(pt[2 * segment]), ToPointD(pt[2 * segment + 1]), p);
}

bool Line2::HitTest(POINT p) const {
    return HitTestPart(p) >= 0 ||
           (variant_ == kLine2Perpendicular3 && pointCount == 4 && SegmentPartHit(1, p));
}

// The perpendiculars and centre lines reach past the entered points.
bool Line2::GetHitExtent(RECT*) const {
    return false;
}

int Line2::HitTestPart(POINT p) const {
    if (IsParallel4()) {
        for (int s = 0; s < pointCount / 2; ++s)
            if (SegmentPartHit(s, p))
                return s;
        if (measureLine) {
            PointD a, b;
            if (pointCount >= 4) {
                CentreLine(0, &a, &b);
                if (SegmentHit(a, b, p))
                    return 10;
            }
            if (pointCount >= 8) {
                CentreLine(1, &a, &b);
                if (SegmentHit(a, b, p))
                    return 11;
            }
        }
        return -1;
    }
    if (pointCount < 3)
        return -1;
    if (pointCount == 4 && variant_ != kLine2Perpendicular3 && SegmentPartHit(1, p))
        return 1;
    return SegmentPartHit(0, p) ? 0 : -1;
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
    if (pointCount == 4) {
        if (!ContainsInclusive(n, pt[2]))
            return false;
        if (variant_ == kLine2Perpendicular4 && !ContainsInclusive(n, pt[3]))
            return false;
    }
    return true;
}

bool Line2::HitTestLabel(QPoint client, int* which) const {
    POINT s, e;
    if ((variant_ == kLine2Parallel || IsParallel4()) && labelType == 4 && DistanceLine(&s, &e)) {
        const ViewMapping m = Mapping();
        const double z = ZoomRatio();
        const PointD c{double(client.x() - m.originX), double(client.y() - m.originY)};
        if (!(s.x == e.x && s.y == e.y) &&
            point_line_distance(c, {s.x * z, s.y * z}, {e.x * z, e.y * z}) < Options().hitSize) {
            if (which)
                *which = 1;
            return true;
        }
    }
    return Shape::HitTestLabel(client, which);
}
