/*
 * Implements the angle shape, whose state is the entered points, their count and the variant. The
 * constructor starts with two points; TrackPoint moves the newest one and AddPoint appends the
 * next until three or four are entered. The role objects read and change this state through
 * figure(): one computes values, one draws, one edits and one fills the result lists. Most code
 * asks EnteredPoints or IsFinished first, because p and p3 hold placeholder values until their
 * point has been entered.
 */
#include "measure/objects/angle_shape.h"
#include "measure/objects/angle_shape_roles.h"

#include "measure/objects/object_kind.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

bool Same(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

// The roles in which an Angle differs from the defaults.
void Angle::AdoptRoles() {
    // Each role is bound to this very object. Both constructors come through here, so a clone or a
    // shape made for a record gets roles of its own rather than those of its source.
    SetRole(std::make_unique<AngleValues>(*this));
    SetRole(std::make_unique<AngleEditing>(*this));
    SetRole(std::make_unique<AngleDrawing>(*this));
    SetRole(std::make_unique<AngleResults>(*this));
}

Angle::Angle(bool fourPoint, POINT click) : Shape(ObjectKind::Angle) {
    AdoptRoles();
    const KindStyle& s = Options().style(fourPoint ? StyleGroup::Angle4P : StyleGroup::Angle);
    variant = fourPoint ? 1 : 0;
    p[0] = p[1] = click;
    // The second point counts as entered although it still lies on the click: TrackPoint moves
    // p[count - 1], here p[1], until AddPoint brings in the third.
    count = 2;
    labelType = s.label;
    pen = LOGPEN{s.pen.lopnStyle, {s.pen.lopnWidth.x, 0}, s.pen.lopnColor};
    arrow = fourPoint ? std::uint8_t(std::clamp(s.arrow1, 0, 2)) : 0;
}

std::unique_ptr<Angle> Angle::MakeForRecord() {
    auto a = std::unique_ptr<Angle>(new Angle());
    a->labelType = Options().style(StyleGroup::Angle).label;
    return a;
}

std::vector<POINT> Angle::EnteredPoints() const {
    // The clamp keeps the copy inside p, which has three elements; the fourth point lives in p3
    // and is appended separately.
    std::vector<POINT> v(p, p + std::clamp(count, 0, 3));
    if (IsFourPoint() && count >= 4)
        v.push_back(p3);
    return v;
}

bool Angle::Intersection(PointD* at) const {
    if (!IsFourPoint() || count < 4)
        return false;
    return IntersectLines(at, ToPointD(p[0]), ToPointD(p[1]), ToPointD(p[2]), ToPointD(p3));
}

bool Angle::IntersectionInImage(PointD* at) const {
    if (!Intersection(at))
        return false;
    // The lines are treated as endless, so nearly parallel ones can cross far away. Callers use
    // this test to decide whether the crossing can be shown; points on the image border count as
    // inside.
    const RECT img = LayerImageRect();
    return at->x >= img.left && at->x <= img.right && at->y >= img.top && at->y <= img.bottom;
}

// ---- values ----

bool AngleValues::GetAngle(double* v) const {
    const Angle& shape = figure();
    if (!shape.IsFourPoint() && shape.count == 3) {
        // A zero-length arm would make the divisor below zero, so coinciding points give the angle
        // 0 and still count as a value.
        if (Same(shape.p[0], shape.p[1]) || Same(shape.p[2], shape.p[0]) || Same(shape.p[2], shape.p[1])) {
            *v = 0;
            return true;
        }
        auto sq = [](POINT a, POINT b) {
            const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
            return dx * dx + dy * dy;
        };
        const double a = sq(shape.p[1], shape.p[0]), b = sq(shape.p[2], shape.p[1]);
        // Law of cosines with the sign turned: c is minus the cosine at the vertex, and pi -
        // acos(c) turns it back. For (10,0), (0,0), (10,10): a = 100, b = 200, c = (100 - 300) /
        // 282.8 = -0.707, acos gives 135 degrees and the result is 45. The clamp absorbs rounding
        // beyond 1, where acos would return NaN.
        const double c = std::clamp((sq(shape.p[2], shape.p[0]) - a - b) / (2 * std::sqrt(a * b)), -1.0, 1.0);
        *v = std::numbers::pi - std::acos(c);
        return true;
    }
    if (shape.IsFourPoint() && shape.count == 4) {
        // The angle lies between the directions p0 to p1 and p2 to p3, so the order of the points
        // matters. Directions (10,0) and (-10,10) give -100 / 141.4 = -0.707, thus 135 degrees;
        // with the second line entered the other way round it would be 45.
        const double ux = double(shape.p[1].x) - shape.p[0].x, uy = double(shape.p[1].y) - shape.p[0].y;
        const double vx = double(shape.p3.x) - shape.p[2].x, vy = double(shape.p3.y) - shape.p[2].y;
        const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
        if (lengths < kFltEpsilon) {
            *v = 0;
            return true;
        }
        *v = std::acos(std::clamp((ux * vx + uy * vy) / lengths, -1.0, 1.0));
        return true;
    }
    return false;
}

int Angle::GetCalibratedPoints(std::vector<PointD>* out) const {
    const double s = GetUnitScale();
    out->clear();
    for (POINT q : EnteredPoints())
        out->push_back({q.x / s, q.y / s});
    return int(out->size());
}

bool AngleValues::GetEndPoint1(PointD* v) const {
    const Angle& shape = figure();
    if (shape.IsFourPoint() || shape.count < 3)
        return false;
    const double s = shape.GetUnitScale();
    *v = {shape.p[0].x / s, shape.p[0].y / s};
    return true;
}

bool AngleValues::GetEndPoint2(PointD* v) const {
    const Angle& shape = figure();
    if (shape.IsFourPoint() || shape.count < 3)
        return false;
    const double s = shape.GetUnitScale();
    *v = {shape.p[2].x / s, shape.p[2].y / s};
    return true;
}

bool AngleValues::GetCenter(PointD* v) const {
    const Angle& shape = figure();
    if (shape.IsFourPoint() || shape.count < 3)
        return false;
    // The centre is the mean of the three points, not the vertex: (0,0), (30,0), (0,30) give
    // (10,10) before scaling. The sum starts from a double so that it cannot overflow in LONG.
    const double s = shape.GetUnitScale();
    *v = {(double(shape.p[0].x) + shape.p[1].x + shape.p[2].x) / 3 / s,
          (double(shape.p[0].y) + shape.p[1].y + shape.p[2].y) / 3 / s};
    return true;
}

bool AngleDrawing::GetValueText(QString* text) const {
    figure().Values().FormatAngle(text);
    AppendAngleUnitText(*text);
    return true;
}

void Angle::GetGeometry(ShapeGeometry& out) const {
    // An unfinished angle reports NoKind and leaves the other fields of out as they were, so
    // callers must look at kind first.
    if (!IsFinished()) {
        out.kind = ObjectKind::NoKind;
        return;
    }
    Shape::GetGeometry(out);
    out.kind = ObjectKind::Angle;
    out.x1 = p[0].x;
    out.y1 = p[0].y;
    out.x2 = p[1].x;
    out.y2 = p[1].y;
    out.points = {p[2]};
    if (IsFourPoint())
        out.points.push_back(p3);
}

// ---- labels and drawing ----

int AngleDrawing::GetLabelAnchor(QPoint* anchor) const {
    const Angle& shape = figure();
    if (!shape.IsFinished())
        return 0;
    const ViewMapping m = shape.Mapping();
    // r2 is the divisor of the zoom; zero is replaced by 1 to keep MulDiv from dividing by it.
    const int r2 = m.r2 ? m.r2 : 1;
    auto zoom = [&](double v) { return MulDiv(int(std::lround(v)), m.r1, r2); };
    if (!shape.IsFourPoint()) {
        *anchor = QPoint(zoom(shape.p[1].x + shape.labelOffset.x), zoom(shape.p[1].y + shape.labelOffset.y));
        return 3;
    }
    PointD at;
    if (shape.IntersectionInImage(&at)) {
        const double z = shape.ZoomRatio();
        *anchor = QPoint(int(std::lround((at.x + shape.labelOffset.x) * z)),
                         int(std::lround((at.y + shape.labelOffset.y) * z)));
        return 6;
    }
    // No crossing within the image: the label goes to the end of the first line that is nearer to
    // the crossing, or to p[0] when the lines do not cross at all.
    POINT q = shape.p[0];
    if (shape.Intersection(&at)) {
        const double d0 = std::hypot(at.x - shape.p[0].x, at.y - shape.p[0].y),
                     d1 = std::hypot(at.x - shape.p[1].x, at.y - shape.p[1].y);
        if (d1 < d0)
            q = shape.p[1];
    }
    *anchor = QPoint(zoom(q.x + shape.labelOffset.x), zoom(q.y + shape.labelOffset.y));
    return 6;
}

void AngleDrawing::Draw(QPainter& painter, bool exportMode) {
    Angle& shape = figure();
    const ViewMapping m = shape.Mapping();
    const int r2 = m.r2 ? m.r2 : 1;
    auto view = [&](POINT q) { return QPoint(MulDiv(q.x, m.r1, r2), MulDiv(q.y, m.r1, r2)); };
    const QPen linePen = CreateZoomedPen();
    painter.save();
    painter.setPen(linePen);
    painter.setBrush(Qt::NoBrush);
    if (!shape.IsFourPoint()) {
        if (shape.count >= 2)
            painter.drawLine(view(shape.p[0]), view(shape.p[1]));
        if (shape.count >= 3)
            painter.drawLine(view(shape.p[1]), view(shape.p[2]));
    } else {
        // The heads use a solid copy of the pen, so that a dashed line style does not break up
        // their outline.
        QPen headPen = linePen;
        headPen.setStyle(Qt::SolidLine);
        // The start style is 0, so a head appears only at p[1] and, on the second line, at p3. The
        // second line waits for the fourth point; with three points only the first is drawn.
        if (shape.count >= 2)
            DrawArrowLine(painter, view(shape.p[0]), view(shape.p[1]), 0, shape.arrow, linePen, headPen);
        if (shape.count >= 4)
            DrawArrowLine(painter, view(shape.p[2]), view(shape.p3), 0, shape.arrow, linePen, headPen);
        PointD at;
        if (shape.count >= 4 && shape.IntersectionInImage(&at)) {
            QPen dotted = linePen;
            dotted.setStyle(Qt::DotLine);
            painter.setPen(dotted);
            const double z = shape.ZoomRatio();
            const QPoint x(int(std::lround(at.x * z)), int(std::lround(at.y * z)));
            auto extend = [&](POINT a, POINT b) {
                // The crossing already lies on the endless line through a and b, so comparing one
                // coordinate tells whether it is within the segment. A vertical segment has no
                // extent in x and is compared in y.
                const bool contains = std::abs(double(b.x) - a.x) < kDblEpsilon
                                          ? (at.y >= std::min(a.y, b.y) && at.y <= std::max(a.y, b.y))
                                          : (at.x >= std::min(a.x, b.x) && at.x <= std::max(a.x, b.x));
                if (contains)
                    return;
                const double da = std::hypot(at.x - a.x, at.y - a.y), db = std::hypot(at.x - b.x, at.y - b.y);
                // The dotted extension starts at the nearer end. For (0,0)-(10,0) and a crossing
                // at (15,0) the distances are 15 and 5, so it runs from (10,0).
                painter.drawLine(view(da <= db ? a : b), x);
            };
            extend(shape.p[0], shape.p[1]);
            extend(shape.p[2], shape.p3);
        }
    }
    // Restored before the label, so that DrawLabel does not inherit the line or dotted pen.
    painter.restore();
    DrawLabel(painter, exportMode);
}

// ---- hit tests and edits ----

PointD AngleEditing::GetHandlePoint(int i) const {
    // Handles are numbered from 1, so 1 to 3 map to p[0] to p[2] and 4 to p3. MoveHandle uses the
    // same numbering, SetCoordinate counts from 0.
    if (i >= 1 && i <= 3)
        return ToPointD(figure().p[i - 1]);
    return ToPointD(figure().p3);
}

bool AngleEditing::HitTest(POINT q) const {
    const Angle& shape = figure();
    if (!shape.IsFinished())
        return false;
    if (SegmentHit(ToPointD(shape.p[0]), ToPointD(shape.p[1]), q))
        return true;
    return shape.IsFourPoint() ? SegmentHit(ToPointD(shape.p[2]), ToPointD(shape.p3), q)
                               : SegmentHit(ToPointD(shape.p[1]), ToPointD(shape.p[2]), q);
}

bool Angle::GetHitExtent(RECT* extent) const {
    ExtentBox box;
    for (POINT q : EnteredPoints())
        box.Add(q);
    *extent = box.Grown(PenReach());
    return true;
}

bool Angle::IsInRect(RECT r) const {
    for (POINT q : EnteredPoints())
        if (q.x < r.left || q.x > r.right || q.y < r.top || q.y > r.bottom)
            return false;
    return true;
}

bool Angle::ClampOffset(POINT* offset) const {
    const RECT img = LayerImageRect();
    const std::vector<POINT> pts = EnteredPoints();
    // With a point already outside the image the offset is left alone. Past this loop every point
    // is inside, so each low limit is at most 0 and each high limit at least 0, as std::clamp
    // requires.
    for (POINT q : pts)
        if (q.x < img.left || q.x > img.right || q.y < img.top || q.y > img.bottom)
            return offset->x != 0 || offset->y != 0;
    long long loX = LLONG_MIN, hiX = LLONG_MAX, loY = LLONG_MIN, hiY = LLONG_MAX;
    for (POINT q : pts) {
        // The limits are the tightest over all points. With an image from 0 to 100 and points at x
        // = 20 and 70, loX is -20 and hiX is 30, so an offset of 50 becomes 30.
        loX = std::max<long long>(loX, (long long)img.left - q.x);
        hiX = std::min<long long>(hiX, (long long)img.right - q.x);
        loY = std::max<long long>(loY, (long long)img.top - q.y);
        hiY = std::min<long long>(hiY, (long long)img.bottom - q.y);
    }
    offset->x = LONG(std::clamp<long long>(offset->x, loX, hiX));
    offset->y = LONG(std::clamp<long long>(offset->y, loY, hiY));
    return offset->x != 0 || offset->y != 0;
}

void Angle::ShiftBy(POINT offset) {
    for (int i = 0; i < 3; ++i) {
        p[i].x += offset.x;
        p[i].y += offset.y;
    }
    if (IsFourPoint() && count >= 4) {
        p3.x += offset.x;
        p3.y += offset.y;
    }
}

void AngleEditing::MoveHandle(int i, POINT q, unsigned flags) {
    Angle& shape = figure();
    // Clamped before the comparison, so dragging on beyond the border with the handle already
    // there changes nothing and notifies nobody.
    q = ClampPointInto(shape.LayerImageRect(), q);
    POINT& target = (i >= 1 && i <= 3) ? shape.p[i - 1] : shape.p3;
    if (Same(target, q))
        return;
    // Invalidate runs on both sides of the assignment, once with the old position and once with
    // the new one.
    shape.Invalidate();
    target = q;
    shape.Invalidate();
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

void AngleEditing::TrackPoint(POINT q, unsigned flags) {
    Angle& shape = figure();
    // For the second point flag 4 locks x and flag 8 locks y to the first point, giving a vertical
    // or horizontal line.
    if (shape.count == 2) {
        if (flags & 4)
            q.x = shape.p[0].x;
        if (flags & 8)
            q.y = shape.p[0].y;
    } else if (shape.count == 3 && !shape.IsFourPoint()) {
        // The third point of a three-point angle is constrained relative to the first arm instead
        // of the axes. For a four-point angle it starts a new line and stays free.
        if (flags & 4)
            q = ProjectOntoPerpendicular(shape.p[0], shape.p[1], q);
        else if (flags & 8)
            q = ProjectOntoLine(shape.p[0], shape.p[1], q);
    } else if (shape.count == 4) {
        if (flags & 8)
            q.y = shape.p[2].y;
        else if (flags & 4)
            q.x = shape.p[2].x;
    }
    if (shape.count < 2 || shape.count > 4)
        return;
    // count includes the point under the cursor, so the newest point is p[count - 1], or p3 when
    // count is 4.
    POINT& target = shape.count == 4 ? shape.p3 : shape.p[shape.count - 1];
    if (Same(target, q))
        return;
    shape.Invalidate();
    target = q;
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

bool AngleEditing::AddPoint(POINT q, unsigned flags) {
    Angle& shape = figure();
    if (shape.count == 2) {
        // The same constraint as in TrackPoint, so the new point lands where tracking will keep it
        // while the flag is held.
        if (!shape.IsFourPoint()) {
            if (flags & 4)
                q = ProjectOntoPerpendicular(shape.p[0], shape.p[1], q);
            else if (flags & 8)
                q = ProjectOntoLine(shape.p[0], shape.p[1], q);
        }
        shape.p[2] = q;
        shape.count = 3;
        return true;
    }
    if (shape.count == 3 && shape.IsFourPoint()) {
        if (flags & 4)
            q.x = shape.p[2].x;
        else if (flags & 8)
            q.y = shape.p[2].y;
        shape.p3 = q;
        shape.count = 4;
        return true;
    }
    // False means the angle is complete and the point was not taken.
    return false;
}

bool AngleEditing::SetCoordinate(int i, POINT edited) {
    Angle& shape = figure();
    if (i < 0 || i > 3)
        return false;
    POINT& target = i == 3 ? shape.p3 : shape.p[i];
    // An unchanged coordinate returns false without a notification.
    if (Same(target, edited))
        return false;
    shape.Invalidate();
    target = edited;
    shape.NotifyChanged(false);
    shape.Invalidate();
    return true;
}

// ---- record ----

std::unique_ptr<Shape> Angle::CloneShape() const {
    auto c = std::unique_ptr<Angle>(new Angle());
    c->CopyFrom(*this);
    // The members declared in Angle are copied one by one; a new one needs its own line here.
    c->count = count;
    std::copy(std::begin(p), std::end(p), c->p);
    c->variant = variant;
    c->p3 = p3;
    c->arrow = arrow;
    return c;
}

bool Angle::Serialize(ByteWriter& out, int ox, int oy) const {
    if (!Shape::Serialize(out, ox, oy))
        return false;
    // Three points take 24 bytes and the four-point tail 1 + 8 + 1 = 10, which is the difference
    // between 222 and 232 in GetSerializedSize; keep them in step. count is not written.
    for (const POINT& q : p) {
        out.I32(q.x - ox);
        out.I32(q.y - oy);
    }
    if (IsFourPoint()) {
        out.U8(1);
        out.I32(p3.x - ox);
        out.I32(p3.y - oy);
        out.U8(arrow);
    }
    return true;
}

bool Angle::Deserialize(ByteReader& in, std::uint32_t size, int version) {
    if (!Shape::Deserialize(in, size, version))
        return false;
    // Read into locals first, so that a short record leaves the points, variant and arrow
    // unchanged. A failed reader stays failed, which lets one ok() test cover all these reads.
    POINT pts[3];
    for (POINT& q : pts) {
        in.I32(&q.x);
        in.I32(&q.y);
    }
    // Exactly 24 bytes after the common part mean three points; any other size is read as
    // four-point. The arrow byte exists from version 12 on and otherwise stays 0.
    const bool three = size == std::uint32_t(CommonRecordSize(version) + 24);
    std::uint8_t v = 1, a = 0;
    POINT q3{0, 0};
    if (!three) {
        in.U8(&v);
        in.I32(&q3.x);
        in.I32(&q3.y);
        if (version >= 12)
            in.U8(&a);
    }
    if (!in.ok())
        return false;
    std::copy(std::begin(pts), std::end(pts), p);
    if (!three) {
        // The record size, not the stored byte, tells the variants apart.
        variant = 1;
        count = 4;
        p3 = q3;
        arrow = std::uint8_t(std::min<int>(a, 2));
    }
    return true;
}

// ---- results ----

void AngleResults::CollectResults(MeasureResults& r, bool useCache) {
    Angle& shape = figure();
    if (r.request & MeasureResults::kItems) {
        AddNameItem(r);
        AddLabelTypeItem(r);
        AddPenItems(
            r, Options().style(shape.IsFourPoint() ? StyleGroup::Angle4P : StyleGroup::Angle).pen.lopnColor);
        // Item 25 is the arrow style, offered for four-point angles only; ApplyProperty takes it
        // back under the same id and range.
        if (shape.IsFourPoint())
            r.AddRangeItem(25, shape.arrow, 0, 2);
    }
    if (r.request & MeasureResults::kRows) {
        AddAngleRows(r);
        if (shape.IsFourPoint() && shape.count >= 4) {
            PointD at;
            // The row is kept with NA when there is no crossing within the image, so a complete
            // four-point angle has this row either way.
            if (shape.IntersectionInImage(&at))
                AddPointRow(r, lngx_string("ids_intersection"), at);
            else
                r.AddRow(lngx_string("ids_intersection"), QStringLiteral("NA"), 13);
        }
    }
    if (r.request & MeasureResults::kPointRefs) {
        const QString f = lngx_string("ids_pointname");
        int n = 1;
        // Names are numbered from 1 in the order of entry, so p3 becomes number 4.
        for (POINT q : shape.EnteredPoints())
            r.AddPointRef(f.arg(n++), q);
    }
    ShapeResults::CollectResults(r, useCache);
}

bool AngleResults::ApplyProperty(const PropertyItem& item) {
    if (item.id == 25)
        return figure().SetProperty(figure().arrow, std::uint8_t(std::clamp(item.values[0], 0, 2)));
    // The label type is tried first; the pen is asked only when that did not take the item.
    return ApplyLabelType(item) || ApplyPenProperty(item);
}
