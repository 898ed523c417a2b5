// Line2: variants with their kinds and drawing tools, construction with the settings' defaults,
// copies, the geometry of feet, centre lines and distance lines, measured values and the record.

#include "measure/objects/line2_shape.h"
#include "measure/objects/line2_shape_roles.h"

#include "measure/objects/object_kind.h"
#include "measure/objects/shape_record.h"

#include <cmath>
#include <numbers>

namespace {

// What one variant takes from elsewhere: style supplies the label type and main pen, measureStyle
// the switch and pen of the auxiliary lines.
struct VariantInfo {
    int objectKind;
    int drawType;
    StyleGroup style;
    StyleGroup measureStyle;
};

// Indexed by the Line2Variant value, which is also the number stored in records, so the rows must
// stay in the order of the enum. Both perpendicular variants report the same object kind and
// differ here only in their draw type.
constexpr VariantInfo kVariants[6] = {
    {ObjectKind::Parallel, DT_PARALLEL2, StyleGroup::Parallel, StyleGroup::Parallel},
    {ObjectKind::Vertical, DT_VERTICAL4, StyleGroup::Vertical, StyleGroup::Vertical},
    {ObjectKind::Vertical, DT_VERTICAL3, StyleGroup::Vertical, StyleGroup::Vertical},
    {ObjectKind::FourPointParallel, DT_PARALLEL4, StyleGroup::Parallel4, StyleGroup::Parallel4},
    {ObjectKind::ProfileDegree, DT_PROFILEDEGREE, StyleGroup::ProfileDegree, StyleGroup::Parallel},
    {ObjectKind::FlatnessRatio, DT_FLATNESSRATIO, StyleGroup::FlatnessRatio, StyleGroup::Parallel},
};

LONG RoundHalf(double v) {
    return LONG(std::trunc(v + 0.5));
}

double Length(POINT a, POINT b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The direction of a-b in [0, pi), counter-clockwise on the screen.
double Direction(POINT a, POINT b) {
    // Vertical and horizontal segments are settled first; two equal points count as vertical.
    if (a.x == b.x)
        return std::numbers::pi / 2;
    if (a.y == b.y)
        return 0;
    // Folding the atan2 result makes the order of the ends irrelevant. From (0,0) to (10,-10), up
    // and to the right on the screen, atan2 gives 3pi/4 and the result is pi/4; the reverse order
    // gives -pi/4 and again pi/4.
    const double x = std::atan2(double(a.y) - b.y, double(a.x) - b.x);
    return x > 0 ? std::numbers::pi - x : -x;
}

} // namespace

POINT ProjectWithSlopeOf(POINT a, POINT b, POINT r, POINT q) {
    if (a.x == b.x)
        return {r.x, q.y};
    if (a.y == b.y)
        return {q.x, r.y};
    // Crosses the line through r with slope k and the perpendicular through q with slope -1/k.
    // Both k and 1/k are finite because the two branches above took the axis-parallel cases. For a
    // = r = (0,0), b = (10,10) and q = (0,10), k is 1, x is 10/2 = 5 and y is 10 - 5 = 5.
    const double k = (double(b.y) - a.y) / (double(b.x) - a.x);
    const double x = ((q.x / k + q.y) - (r.y - r.x * k)) / (1 / k + k);
    const double y = q.x / k + q.y - x / k;
    return {RoundHalf(x), RoundHalf(y)};
}

// The roles in which a Line2 differs from the defaults.
void Line2::AdoptRoles() {
    // Both constructors call this, so a clone or a shape about to be read from a record, each
    // built by the default constructor, has roles made for itself and not for another figure.
    SetRole(std::make_unique<Line2Values>(*this));
    SetRole(std::make_unique<Line2Editing>(*this));
    SetRole(std::make_unique<Line2Drawing>(*this));
    SetRole(std::make_unique<Line2Results>(*this));
}

// Leaves variant 0 and no points for CloneShape or Deserialize to fill in. The auxiliary line
// defaults set here matter: records older than version 2 do not hold them, and Deserialize then
// keeps these.
Line2::Line2() : Shape(ObjectKind::Parallel) {
    AdoptRoles();
    const KindStyle& s = Options().style(StyleGroup::Parallel);
    measureLine = s.auxPenOn;
    measurePen = s.auxPen;
}

Line2::Line2(std::int32_t variant, POINT first) : Shape(ObjectKind::Parallel), variant_(variant) {
    AdoptRoles();
    // An unknown variant borrows the styles of row 0 but is stored unchanged, so GetObjectKind
    // still answers NoKind for it.
    const VariantInfo& info = kVariants[(variant >= 0 && variant <= 5) ? variant : 0];
    const KindStyle& s = Options().style(info.style);
    const KindStyle& m = Options().style(info.measureStyle);
    labelType = s.label;
    pen = LOGPEN{s.pen.lopnStyle, {s.pen.lopnWidth.x, 0}, s.pen.lopnColor};
    measureLine = m.auxPenOn;
    measurePen = m.auxPen;
    // Both ends start on the click, so the figure has a first segment of zero length from the
    // beginning.
    pt[0] = pt[1] = first;
    pointCount = 2;
}

std::unique_ptr<Line2> Line2::MakeForRecord() {
    return std::unique_ptr<Line2>(new Line2());
}

int Line2::GetObjectKind() const {
    return variant_ >= 0 && variant_ <= 5 ? kVariants[variant_].objectKind : ObjectKind::NoKind;
}

int Line2::GetDrawType() const {
    return variant_ >= 0 && variant_ <= 5 ? kVariants[variant_].drawType : DT_PARALLEL2;
}

void Line2::SetPoints(const std::vector<POINT>& points) {
    // Entries past the eighth are ignored, and points for which no entry is given keep their old
    // values.
    for (std::size_t i = 0; i < points.size() && i < 8; ++i)
        pt[i] = points[i];
    pointCount = std::int32_t(std::min<std::size_t>(points.size(), 8));
    // Must follow the count, which UpdateFoot tests. A three-point perpendicular therefore needs
    // four entries, the last of which is replaced by the computed foot.
    UpdateFoot();
}

POINT Line2::Foot() const {
    // Passing P0 as the point the line runs through makes the target the line P0-P1 itself.
    return ProjectWithSlopeOf(pt[0], pt[1], pt[0], pt[2]);
}

void Line2::UpdateFoot() {
    if (variant_ == kLine2Perpendicular3 && pointCount >= 4)
        pt[3] = Foot();
}

namespace {

// The side test: the product of the signed offsets of q and s from the line a-b.
double SideProduct(POINT a, POINT b, POINT q, POINT s) {
    // The result is positive when q and s lie on the same side, negative when on opposite sides,
    // and zero when one is on the line. Only the sign is meaningful, since the offsets are
    // measured along x or y and not at right angles.
    if (a.x == b.x)
        return (double(q.x) - a.x) * (double(s.x) - a.x);
    if (a.y == b.y)
        return (double(q.y) - a.y) * (double(s.y) - a.y);
    const double k = (double(b.y) - a.y) / (double(b.x) - a.x);
    return (q.y - (a.y + k * (q.x - a.x))) * (s.y - (a.y + k * (s.x - a.x)));
}

PointD Mid(POINT a, POINT b) {
    return {(double(a.x) + b.x) / 2, (double(a.y) + b.y) / 2};
}

} // namespace

void Line2::CentreLine(int pair, PointD* a, PointD* b) const {
    // pair must be 0 or 1, as it selects one half of the eight points.
    const POINT* q = pt + 4 * pair;
    // The two lines may have been drawn in opposite directions, and joining start with start would
    // then cross over. For (0,0)-(100,0) and (100,20)-(0,20), P1 and P3 lie on opposite sides of
    // P0-P2, so the ends are paired the other way round and the centre line runs from (0,10) to
    // (100,10).
    if (SideProduct(q[0], q[2], q[1], q[3]) >= 0) {
        *a = Mid(q[0], q[2]);
        *b = Mid(q[1], q[3]);
    } else {
        *a = Mid(q[0], q[3]);
        *b = Mid(q[1], q[2]);
    }
}

bool Line2::Intersection(PointD* x) const {
    if (variant_ != kLine2Perpendicular4 || pointCount < 4 || (pt[0].x == pt[1].x && pt[0].y == pt[1].y))
        return false;
    // The foot of the perpendicular from P2 onto P0-P1, in doubles.
    const double dx = double(pt[1].x) - pt[0].x, dy = double(pt[1].y) - pt[0].y;
    // t is 0 at P0 and 1 at P1 but is not limited to that range, so the foot may lie beyond the
    // segment. Equal base points were refused above, which keeps the divisor from being zero.
    const double t = ((pt[2].x - pt[0].x) * dx + (pt[2].y - pt[0].y) * dy) / (dx * dx + dy * dy);
    *x = {pt[0].x + t * dx, pt[0].y + t * dy};
    return true;
}

namespace {

// The distance between the line through a with the direction a-b and the parallel through c.
bool ParallelDistance(PointD a, PointD b, PointD c, PointD d, double* v) {
    if ((a.x == b.x && a.y == b.y) || (c.x == d.x && c.y == d.y))
        return false;
    // It is enough for one of the two segments to be axis-parallel; this also keeps k finite and
    // different from zero below.
    if (a.y == b.y || c.y == d.y) {
        *v = std::fabs(c.y - a.y);
    } else if (a.x == b.x || c.x == d.x) {
        *v = std::fabs(c.x - a.x);
    } else {
        // a.x - a.y / k is where a line crosses y = 0. The gap between the two crossings times
        // |dy| / length is the distance at right angles. c is given the slope of a-b, and d serves
        // only the checks above. For a = (0,0), b = (10,10), c = (10,0) the gap is 10 and the
        // distance about 7.07.
        const double k = (b.y - a.y) / (b.x - a.x);
        *v = std::fabs(((a.x - a.y / k) - (c.x - c.y / k)) * (b.y - a.y)) / std::hypot(b.x - a.x, b.y - a.y);
    }
    return true;
}

} // namespace

bool Line2Values::GetDistance(double* v) const {
    const Line2& shape = figure();
    double d = 0;
    if (shape.variant_ == kLine2Parallel && shape.pointCount >= 4) {
        if (!ParallelDistance(ToPointD(shape.pt[0]), ToPointD(shape.pt[1]), ToPointD(shape.pt[2]),
                              ToPointD(shape.pt[3]), &d))
            return false;
    } else if (shape.IsParallel4() && shape.pointCount >= 8) {
        PointD a, b, c, e;
        shape.CentreLine(0, &a, &b);
        shape.CentreLine(1, &c, &e);
        // The centre lines are given by their doubled ends, as the drawing's integer midpoints are.
        if (!ParallelDistance({2 * a.x, 2 * a.y}, {2 * b.x, 2 * b.y}, {2 * c.x, 2 * c.y}, {2 * e.x, 2 * e.y},
                              &d))
            return false;
        // Undoes the doubling of the ends.
        d /= 2;
    } else {
        return false;
    }
    *v = d / shape.GetUnitScale();
    return true;
}

// Starts at the middle of the first line, or of the first pair's centre line, and ends at the foot
// on the second. Needs the same variants and point counts as GetDistance.
bool Line2::DistanceLine(POINT* s, POINT* e) const {
    POINT a{}, b{}, c{}, d{};
    if (variant_ == kLine2Parallel && pointCount >= 4) {
        a = pt[0];
        b = pt[1];
        c = pt[2];
        d = pt[3];
        *s = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    } else if (IsParallel4() && pointCount >= 8) {
        PointD p1, p2, p3, p4;
        CentreLine(0, &p1, &p2);
        CentreLine(1, &p3, &p4);
        // The centre line ends lose their half pixels here, so this line can differ slightly from
        // the measured distance, which GetDistance takes from the exact ends.
        a = {LONG(p1.x), LONG(p1.y)};
        b = {LONG(p2.x), LONG(p2.y)};
        c = {LONG(p3.x), LONG(p3.y)};
        d = {LONG(p4.x), LONG(p4.y)};
        *s = {(pt[0].x + pt[1].x + pt[2].x + pt[3].x) / 4, (pt[0].y + pt[1].y + pt[2].y + pt[3].y) / 4};
    } else {
        return false;
    }
    // The label offset slides the start along the first line: a vertical line uses only offset.y,
    // any other only offset.x, with y following the slope. On (0,0)-(100,50) the start (50,25)
    // with offset (20,7) moves to (70,35).
    if (const POINT offset = valueLabelOffset[0]; offset.x != 0 || offset.y != 0) {
        if (a.x == b.x) {
            s->y += offset.y;
        } else {
            s->x += offset.x;
            s->y = RoundHalf(a.y + (double(s->x) - a.x) * (double(b.y) - a.y) / (double(b.x) - a.x));
        }
    }
    *e = ProjectWithSlopeOf(c, d, c, *s);
    return true;
}

bool Line2Values::GetLength(double* v) const {
    const Line2& shape = figure();
    if (shape.IsParallel4() || shape.pointCount < 2)
        return false;
    // Here the measured length is the perpendicular from P2 to its foot P3, not the base P0-P1, so
    // GetSecondLength has nothing to add for this variant.
    if (shape.variant_ == kLine2Perpendicular3) {
        if (shape.pointCount < 4)
            return false;
        *v = Length(shape.pt[2], shape.pt[3]) / shape.GetUnitScale();
        return true;
    }
    *v = Length(shape.pt[0], shape.pt[1]) / shape.GetUnitScale();
    return true;
}

bool Line2Values::GetSecondLength(double* v) const {
    const Line2& shape = figure();
    if (shape.IsParallel4() || shape.variant_ == kLine2Perpendicular3 || shape.pointCount < 4)
        return false;
    *v = Length(shape.pt[2], shape.pt[3]) / shape.GetUnitScale();
    return true;
}

bool Line2Values::GetAngle(double* v) const {
    const Line2& shape = figure();
    // The length pairs are compared by length alone and report no direction.
    if (shape.IsLengthPair() || shape.pointCount < 2)
        return false;
    *v = Direction(shape.pt[0], shape.pt[1]);
    return true;
}

bool Line2Values::GetSecondAngle(double* v) const {
    const Line2& shape = figure();
    if (!shape.IsPerpendicular() || shape.pointCount < 4)
        return false;
    *v = Direction(shape.pt[2], shape.pt[3]);
    return true;
}

// The end points are those of the computed perpendicular: P2 here and the foot P3 in GetEndPoint2,
// both divided by the unit scale.
bool Line2Values::GetEndPoint1(PointD* v) const {
    const Line2& shape = figure();
    if (shape.variant_ != kLine2Perpendicular3 || shape.pointCount < 4)
        return false;
    const double s = shape.GetUnitScale();
    *v = {shape.pt[2].x / s, shape.pt[2].y / s};
    return true;
}

bool Line2Values::GetEndPoint2(PointD* v) const {
    const Line2& shape = figure();
    if (shape.variant_ != kLine2Perpendicular3 || shape.pointCount < 4)
        return false;
    const double s = shape.GetUnitScale();
    *v = {shape.pt[3].x / s, shape.pt[3].y / s};
    return true;
}

int Line2::GetCalibratedPoints(std::vector<PointD>* out) const {
    const double s = GetUnitScale();
    // Cleared before the checks, so a return of 0 always comes with an empty list.
    out->clear();
    if (IsParallel4()) {
        if (pointCount < 8)
            return 0;
        PointD a, b, c, d;
        CentreLine(0, &a, &b);
        CentreLine(1, &c, &d);
        // Four points stand for the eight drawn ones: the ends of both centre lines.
        for (const PointD& q : {a, b, c, d})
            out->push_back({q.x / s, q.y / s});
        return 4;
    }
    if (IsLengthPair())
        return 0;
    for (int i = 0; i < std::min(pointCount, 4); ++i)
        out->push_back({pt[i].x / s, pt[i].y / s});
    return int(out->size());
}

void Line2::GetGeometry(ShapeGeometry& out) const {
    Shape::GetGeometry(out);
    // Set after the base call, and kept at -1 until the variant has all its points, so an
    // unfinished figure passes on neither its kind nor its points.
    out.kind = -1;
    const int needed = IsParallel4() ? 8 : 4;
    if (pointCount < needed)
        return;
    out.kind = GetObjectKind();
    out.points.assign(pt, pt + needed);
}

std::unique_ptr<Shape> Line2::CloneShape() const {
    auto c = std::unique_ptr<Line2>(new Line2());
    // The base copies its own part; each field that Line2 adds has to be listed below, or the
    // clone keeps the default. anchor_ is left out, as it only serves a running drag.
    c->CopyFrom(*this);
    c->variant_ = variant_;
    std::copy(std::begin(pt), std::end(pt), c->pt);
    c->pointCount = pointCount;
    c->measureLine = measureLine;
    c->measurePen = measurePen;
    return c;
}

void Line2::Translate(int dx, int dy) {
    // The qualified call bypasses Line2's own ShiftBy override. The offset is negated because dx
    // and dy are subtracted: Translate(10, 5) takes (30,30) to (20,25).
    Shape::ShiftBy({-dx, -dy}); // the bounds only
    for (POINT& q : pt) {
        q.x -= dx;
        q.y -= dy;
    }
}

// ---- the record's tail ----

std::uint32_t Line2::GetSerializedSize() const {
    // The 100 bytes are the tail Serialize writes: 8 for variant and count, 64 for eight points, 4
    // for the flag, 16 for the pen and 8 for the label offset. It must change together with that
    // tail.
    return std::uint32_t(CommonRecordSize(kRecordVersion)) + 100;
}

bool Line2::Serialize(ByteWriter& out, int ox, int oy) const {
    if (!Shape::Serialize(out, ox, oy))
        return false;
    // Deserialize reads these fields in the same order, so a new one belongs at the end, behind a
    // version check there.
    out.I32(variant_);
    out.I32(pointCount);
    WritePointArray(out, {pt, pt + 4}, ox, oy, false);
    WritePointArray(out, {pt + 4, pt + 8}, ox, oy, false);
    out.I32(measureLine);
    out.U32(measurePen.lopnStyle);
    out.I32(measurePen.lopnWidth.x);
    out.I32(measurePen.lopnWidth.y);
    out.U32(measurePen.lopnColor);
    // Written without ox and oy, because it is a displacement and not a position.
    out.I32(valueLabelOffset[0].x);
    out.I32(valueLabelOffset[0].y);
    return true;
}

bool Line2::Deserialize(ByteReader& in, std::uint32_t size, int version) {
    if (!Shape::Deserialize(in, size, version))
        return false;
    // The tail is read into locals and assigned only once the reader has reported no error, so a
    // short record does not leave this class's fields half changed. Flag and pen start from the
    // current values for versions that lack them.
    std::int32_t v = 0, count = 0, flag = measureLine;
    std::vector<POINT> first, second(4, POINT{0, 0});
    LOGPEN mp = measurePen;
    POINT offset{0, 0};
    in.I32(&v);
    in.I32(&count);
    ReadPointArray(in, 4, false, &first);
    // The variant indexes kVariants, so a number outside the table fails the whole read.
    if (!in.ok() || v < 0 || v > 5) {
        in.Fail();
        return false;
    }
    // Version 1 ends after the first four points, leaving the second four at zero; the label
    // offset exists only from version 4 on.
    if (version >= 2) {
        ReadPointArray(in, 4, false, &second);
        in.I32(&flag);
        in.U32(&mp.lopnStyle);
        in.I32(&mp.lopnWidth.x);
        in.I32(&mp.lopnWidth.y);
        in.U32(&mp.lopnColor);
    }
    if (version >= 4) {
        in.I32(&offset.x);
        in.I32(&offset.y);
    }
    if (!in.ok())
        return false;
    variant_ = v;
    std::copy(first.begin(), first.end(), pt);
    std::copy(second.begin(), second.end(), pt + 4);
    // A count outside the variant's points is clamped: every loop stays within them.
    pointCount = std::clamp(count, 0, v == kLine2Parallel4 ? 8 : 4);
    measureLine = flag;
    measurePen = mp;
    valueLabelOffset[0] = offset;
    return true;
}
