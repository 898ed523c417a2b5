// Circle: variants with their kinds and drawing tools, construction with the settings' defaults,
// copies, the circles the points define and the record's tail.

#include "measure/objects/circle_shape.h"
#include "measure/objects/circle_shape_roles.h"

#include "measure/objects/object_kind.h"
#include "measure/objects/shape_record.h"

#include <cmath>
#include <numbers>

namespace {

// Keeps the figure's points and derives its geometry from them. Points arrive through the
// constructor, SetPoints, a copy or Deserialize, and circles, arc spans and ring radii are fitted
// again at each query. The variant picks the table row for kind, drawing tool and style, and
// decides how Slot spreads an index over p and q. The getters return false while too few points
// are placed or no circle fits, and GetGeometry builds its summary on those answers. Serialize and
// Deserialize depend on one shared field order.
struct VariantInfo {
    int objectKind;
    int drawType;
    StyleGroup style;
    bool withFill;
};

// Indexed directly by the CircleVariant value, so the rows must stay in the enum's order: variant
// 7 reads the CircleHollowness row. A new variant needs a row here and a wider range in InfoOf.
constexpr VariantInfo kVariants[9] = {
    {ObjectKind::Circle, DT_CIRCLE1, StyleGroup::Circle, true},
    {ObjectKind::Circle, DT_CIRCLE2, StyleGroup::Circle, true},
    {ObjectKind::Circle, DT_CIRCLE3, StyleGroup::Circle, true},
    {ObjectKind::Arc, DT_ARC, StyleGroup::Arc, false},
    {ObjectKind::Annulus, DT_ANNULUS, StyleGroup::Annulus, true},
    {ObjectKind::TwoCircles, DT_TWOCIRCLE1, StyleGroup::TwoCircle, true},
    {ObjectKind::TwoCircles, DT_TWOCIRCLE3, StyleGroup::TwoCircle, true},
    {ObjectKind::CircleHollowness, DT_CIRCLEHOLLOWNESS, StyleGroup::CircleHollowness, false},
    {ObjectKind::Annulus, DT_ANNULUS3, StyleGroup::Annulus, true},
};

// A variant outside 0 to 8 gets row 0, so the public constructor cannot index past the table.
const VariantInfo& InfoOf(std::int32_t v) {
    return kVariants[(v >= 0 && v <= 8) ? v : 0];
}

double Distance(POINT a, POINT b) {
    // Converting before subtracting keeps the difference of two far-apart LONG coordinates from
    // overflowing.
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

bool CircleFromThreePoints(POINT a, POINT b, POINT c, CircleFit* out) {
    const double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y, x3 = c.x, y3 = c.y;
    // Twice the signed area of the triangle, so it is zero for collinear or coincident points and
    // would otherwise be a zero divisor below. For (0,0), (4,0), (0,4) it is -16.
    const double d = (x3 - x1) * (y2 - y1) - (x2 - x1) * (y3 - y1);
    if (std::fabs(d) <= kDblEpsilon)
        return false;
    // Subtracting the first point's circle equation from the other two removes the radius and
    // leaves two linear equations in the centre. In the same example s2 = s3 = 16, which gives the
    // centre (2,2) and a radius of about 2.83.
    const double s2 = x2 * x2 + y2 * y2 - x1 * x1 - y1 * y1;
    const double s3 = x3 * x3 + y3 * y3 - x1 * x1 - y1 * y1;
    const double cx = (s3 * (y2 - y1) - s2 * (y3 - y1)) / (2 * d);
    const double cy = (s3 * (x2 - x1) - s2 * (x3 - x1)) / (-2 * d);
    const double r = std::hypot(x1 - cx, y1 - cy);
    // The result is stored only after this check, so on failure the caller's CircleFit is
    // unchanged.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r))
        return false;
    *out = {{cx, cy}, r};
    return true;
}

ArcSpan ArcThrough(PointD c, POINT p1, POINT p2, POINT p3) {
    const double a1 = std::atan2(p1.y - c.y, p1.x - c.x);
    const double a2 = std::atan2(p2.y - c.y, p2.x - c.x);
    const double a3 = std::atan2(p3.y - c.y, p3.x - c.x);
    const double lo = std::min(a1, a3), hi = std::max(a1, a3);
    ArcSpan s;
    // P2 decides which of the two arcs between P1 and P3 is meant. With P1 at 0, P3 at pi/2 and P2
    // at pi/4 the arc runs from 0 to pi/2; with P2 at pi it starts at pi/2 and ends at 0.
    if (a2 > lo && a2 < hi) {
        s.startAngle = lo;
        s.endAngle = hi;
    } else {
        s.startAngle = hi;
        s.endAngle = lo;
    }
    // Exact comparison works here because startAngle is a plain copy of a1 or a3.
    s.startIsFirst = s.startAngle == a1;
    // A start not below the end means the arc crosses the atan2 seam at pi: from pi/2 to 0 the
    // angle is 2 pi - pi/2 = 3 pi/2.
    s.theta = s.startAngle < s.endAngle ? s.endAngle - s.startAngle
                                        : 2 * std::numbers::pi - s.startAngle + s.endAngle;
    return s;
}

// The roles in which a Circle differs from the defaults.
void Circle::AdoptRoles() {
    // Each role is built on this very object, so every constructor has to call this; a copy then
    // works with roles of its own.
    SetRole(std::make_unique<CircleValues>(*this));
    SetRole(std::make_unique<CircleEditing>(*this));
    SetRole(std::make_unique<CircleDrawing>(*this));
    SetRole(std::make_unique<CircleResults>(*this));
}

// Leaves variant 0, no points and no settings' style; MakeForRecord and CloneShape rely on their
// callers or later steps to fill the rest.
Circle::Circle() : Shape(ObjectKind::Circle) {
    AdoptRoles();
}

Circle::Circle(std::int32_t variant, POINT first) : Shape(ObjectKind::Circle), variant_(variant) {
    AdoptRoles();
    p[0] = p[1] = first;
    // The two-point variants keep a count of 0 throughout, as both their points exist from the
    // start. For the others 2 means one placed point and one that still follows the mouse.
    pointCount = (variant == kCircleCentre || variant == kCircleTwoPoints) ? 0 : 2;
    const VariantInfo& info = InfoOf(variant);
    const KindStyle& s = Options().style(info.style);
    labelType = s.label;
    pen = LOGPEN{s.pen.lopnStyle, {s.pen.lopnWidth.x, 0}, s.pen.lopnColor};
    // The arc and the hollowness keep the fill state the base class gave them.
    if (info.withFill) {
        fillFlag = s.brushOn;
        brush.lbColor = s.brushColor;
    }
}

std::unique_ptr<Circle> Circle::MakeForRecord() {
    return std::unique_ptr<Circle>(new Circle());
}

int Circle::GetObjectKind() const {
    return InfoOf(variant_).objectKind;
}

int Circle::GetDrawType() const {
    return InfoOf(variant_).drawType;
}

POINT& Circle::Slot(int k) {
    // The first circle takes only two slots here, so k = 2 is q[0] and k = 3 is q[1]; p[2] is
    // skipped.
    if (variant_ == kTwoCirclesCentre)
        return k < 2 ? p[k] : q[std::min(k - 2, 2)];
    // The ring's single outer point answers for every index from 3 up.
    if (variant_ == kAnnulusThreePoints && k >= 3)
        return q[0];
    k = std::clamp(k, 0, 5);
    return k < 3 ? p[k] : q[k - 3];
}

// Slot reads the variant, so that must be set first. A shorter list leaves the remaining points as
// they were.
void Circle::SetPoints(const std::vector<POINT>& points) {
    for (std::size_t k = 0; k < points.size() && k < 6; ++k)
        Slot(int(k)) = points[k];
    pointCount =
        (variant_ == kCircleCentre || variant_ == kCircleTwoPoints) ? 0 : std::int32_t(points.size());
}

bool Circle::GetCircle(CircleFit* c) const {
    switch (variant_) {
    // No count is tested for this variant and the next, because theirs stays 0.
    case kCircleCentre:
        *c = {ToPointD(p[0]), Distance(p[0], p[1])};
        return true;
    // The points are the ends of a diameter: (0,0) and (6,8) give centre (3,4) and radius 5.
    case kCircleTwoPoints:
        *c = {{(double(p[0].x) + p[1].x) / 2, (double(p[0].y) + p[1].y) / 2}, Distance(p[0], p[1]) / 2};
        return true;
    case kCircleThreePoints:
    case kCircleArc:
        return pointCount == 3 && CircleFromThreePoints(p[0], p[1], p[2], c);
    default:
        return false;
    }
}

// Answers as soon as the first circle's own points are there, so it can be drawn while the second
// is still being built.
bool Circle::GetFirstCircle(CircleFit* c) const {
    if (variant_ == kTwoCirclesCentre && pointCount > 1) {
        *c = {ToPointD(p[0]), Distance(p[0], p[1])};
        return true;
    }
    if ((variant_ == kTwoCirclesThreePoints || variant_ == kCircleHollowness) && pointCount > 2)
        return CircleFromThreePoints(p[0], p[1], p[2], c);
    return false;
}

bool Circle::GetSecondCircle(CircleFit* c) const {
    if (variant_ == kTwoCirclesCentre && pointCount > 3) {
        *c = {ToPointD(q[0]), Distance(q[0], q[1])};
        return true;
    }
    if ((variant_ == kTwoCirclesThreePoints || variant_ == kCircleHollowness) && pointCount > 5)
        return CircleFromThreePoints(q[0], q[1], q[2], c);
    return false;
}

// When only the second circle is missing, a has already been written.
bool Circle::GetBothCircles(CircleFit* a, CircleFit* b) const {
    return GetFirstCircle(a) && GetSecondCircle(b);
}

bool Circle::GetAnnulusCenter(PointD* c) const {
    if (variant_ == kAnnulusCentre) {
        *c = ToPointD(p[0]);
        return true;
    }
    CircleFit f;
    if (variant_ == kAnnulusThreePoints && pointCount > 2 && CircleFromThreePoints(p[0], p[1], p[2], &f)) {
        *c = f.centre;
        return true;
    }
    return false;
}

// Inner and outer follow the order of the points, not their size; nothing here makes the inner
// radius the smaller one.
bool Circle::GetInnerRadius(double* r) const {
    if (variant_ == kAnnulusCentre && pointCount > 1) {
        *r = Distance(p[0], p[1]);
        return true;
    }
    CircleFit f;
    if (variant_ == kAnnulusThreePoints && pointCount > 2 && CircleFromThreePoints(p[0], p[1], p[2], &f)) {
        *r = f.radius;
        return true;
    }
    return false;
}

bool Circle::GetOuterRadius(double* r) const {
    if (variant_ == kAnnulusCentre && pointCount == 3) {
        *r = Distance(p[0], p[2]);
        return true;
    }
    CircleFit f;
    if (variant_ == kAnnulusThreePoints && pointCount >= 4 && CircleFromThreePoints(p[0], p[1], p[2], &f)) {
        *r = std::hypot(q[0].x - f.centre.x, q[0].y - f.centre.y);
        return true;
    }
    return false;
}

bool Circle::GetArc(CircleFit* c, ArcSpan* span) const {
    if (variant_ != kCircleArc || !GetCircle(c))
        return false;
    *span = ArcThrough(c->centre, p[0], p[1], p[2]);
    return true;
}

void Circle::GetGeometry(ShapeGeometry& out) const {
    out.Clear();
    // The kind stays -1 unless one branch finds a complete figure, which is how a caller tells an
    // unusable result.
    out.kind = -1;
    CircleFit a, b;
    PointD c;
    double r = 0;
    if (variant_ <= kCircleThreePoints && GetCircle(&a)) {
        // LONG cuts off the fraction, so a centre at 10.7 is reported as 10. Here x2 carries the
        // radius, not a coordinate.
        out.x1 = LONG(a.centre.x);
        out.y1 = LONG(a.centre.y);
        out.x2 = LONG(a.radius);
    } else if (variant_ == kCircleArc && GetCircle(&a)) {
        out.points = {p[0], p[1], p[2]};
    } else if (IsAnnulus() && GetAnnulusCenter(&c) && GetOuterRadius(&r)) {
        out.x1 = LONG(c.x);
        out.y1 = LONG(c.y);
        out.x2 = LONG(r);
    } else if (IsTwoCircles() && GetBothCircles(&a, &b)) {
        out.x1 = LONG(a.centre.x);
        out.y1 = LONG(a.centre.y);
        out.x2 = LONG(b.centre.x);
        out.y2 = LONG(b.centre.y);
    } else {
        return;
    }
    GetDisplayName(&out.name);
    out.kind = GetObjectKind();
}

// The members declared in Circle are copied one by one, so a new one must be added here too.
std::unique_ptr<Shape> Circle::CloneShape() const {
    auto c = std::unique_ptr<Circle>(new Circle());
    c->CopyFrom(*this);
    c->variant_ = variant_;
    std::copy(std::begin(p), std::end(p), c->p);
    std::copy(std::begin(q), std::end(q), c->q);
    c->pointCount = pointCount;
    return c;
}

void Circle::Translate(int dx, int dy) {
    for (POINT* list : {p, q})
        for (int i = 0; i < 3; ++i) {
            // The sign is the reverse of ShiftBy, and all six points move whatever the count.
            list[i].x -= dx;
            list[i].y -= dy;
        }
}

// ---- the record's tail ----

std::uint32_t Circle::GetSerializedSize() const {
    // The 72 bytes are the variant (4), three points (24), the count (4), three points (24) and
    // two label offsets (16). They must change together with Serialize.
    return std::uint32_t(CommonRecordSize(kRecordVersion)) + 72;
}

bool Circle::Serialize(ByteWriter& out, int ox, int oy) const {
    if (!Shape::Serialize(out, ox, oy))
        return false;
    out.I32(variant_);
    WritePointArray(out, {p[0], p[1], p[2]}, ox, oy, false);
    out.I32(pointCount);
    WritePointArray(out, {q[0], q[1], q[2]}, ox, oy, false);
    // Written without the origin, because these offsets are relative to the ring's centre.
    for (const POINT& o : valueLabelOffset) {
        out.I32(o.x);
        out.I32(o.y);
    }
    return true;
}

bool Circle::Deserialize(ByteReader& in, std::uint32_t size, int version) {
    if (!Shape::Deserialize(in, size, version))
        return false;
    // The tail is read into locals first, so a failure in it leaves the variant, points and count
    // untouched.
    std::int32_t v = 0, count = 0;
    std::vector<POINT> first, second;
    POINT offsets[2]{{0, 0}, {0, 0}};
    in.I32(&v);
    ReadPointArray(in, 3, false, &first);
    in.I32(&count);
    // A variant we do not know cannot be measured or drawn: refuse it rather than misread.
    if (!in.ok() || v < 0 || v > kAnnulusThreePoints) {
        in.Fail();
        return false;
    }
    if (version >= 2)
        ReadPointArray(in, 3, false, &second);
    // Records older than version 4 carry no offsets, and the zeros above stand in for them.
    if (version >= 4)
        for (POINT& o : offsets) {
            in.I32(&o.x);
            in.I32(&o.y);
        }
    if (!in.ok())
        return false;
    variant_ = v;
    std::copy(first.begin(), first.end(), p);
    if (!second.empty())
        std::copy(second.begin(), second.end(), q);
    // A count beyond the variant's points would index past them.
    pointCount = std::clamp(count, 0,
                            variant_ == kTwoCirclesCentre || variant_ == kAnnulusThreePoints ? 4
                            : (variant_ >= kTwoCirclesThreePoints)                           ? 6
                                                                                             : 3);
    valueLabelOffset[0] = offsets[0];
    valueLabelOffset[1] = offsets[1];
    return true;
}
