// Poly: the kinds and their drawing tools, construction with the settings' defaults, copies, the
// point lists with their bounds and the five-point fit, and the record's tail.

#include "measure/objects/poly_shape.h"
#include "measure/objects/poly_shape_roles.h"

#include "measure/objects/object_kind.h"
#include "measure/objects/shape_record.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Builds, copies, edits and serializes figures made of one or two point lists, with a single table
// tying each kind to its drawing tool and style. A click reaches AddPoint, which may straighten
// the point, appends it to the list being drawn and has the derived data updated. The lists are
// the source; the bounds and the five-point ellipse are worked out from them, so code that changes
// a list must follow with Refit for an ellipse and RecalcBounds. A record holds the lists behind
// the part Shape writes, and reading must take the fields in the order of writing.
struct KindInfo {
    int kind;
    int drawType;
    StyleGroup style;
    bool withFill;
    bool withLabelPos;
};

// One row for each kind. A kind without a row fails IsPolyKind, gets DT_POLY as its draw type and
// takes no style defaults in the constructor, so a new kind starts here.
constexpr KindInfo kKinds[] = {
    {ObjectKind::Rectangle, DT_RECT3, StyleGroup::Rectangle, true, false},
    {ObjectKind::Ellipse, DT_ELLIPSE5P, StyleGroup::Ellipse, true, false},
    {ObjectKind::Polygon, DT_POLY, StyleGroup::Poly, true, false},
    {ObjectKind::RandomCurve, DT_CURVE1, StyleGroup::Curve1, false, false},
    {ObjectKind::MultipointCurve, DT_CURVE2, StyleGroup::Curve2, false, true},
    {ObjectKind::MultiSegmentLine, DT_LINEMULTI, StyleGroup::LineMulti, false, true},
    {ObjectKind::PolygonHollowness, DT_POLYHOLLOWNESS, StyleGroup::PolyHollowness, false, false},
};

const KindInfo* InfoOf(int kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// Lists grow in steps so that drawing does not reallocate on every click or mouse move.
void ReserveStep(std::vector<POINT>& list, bool randomCurve) {
    // Acts only when the list is full: 16 used of 16 makes room for at least 32, or for 80 on a
    // random curve.
    if (list.size() == list.capacity())
        list.reserve(list.capacity() + (randomCurve ? 64 : 16));
}

} // namespace

bool Poly::IsPolyKind(int kind) {
    return InfoOf(kind) != nullptr;
}

// The roles in which a Poly differs from the defaults.
void Poly::AdoptRoles() {
    // Each role is built on this very object, so a copy needs roles of its own and cannot take
    // over those of its source.
    SetRole(std::make_unique<PolyValues>(*this));
    SetRole(std::make_unique<PolyEditing>(*this));
    SetRole(std::make_unique<PolyDrawing>(*this));
    SetRole(std::make_unique<PolyResults>(*this));
}

Poly::Poly(int kind) : Shape(kind) {
    AdoptRoles();
}

// The first click sets the bounds only; the point itself is not put into the outer list here.
Poly::Poly(int kind, POINT first) : Shape(kind, RECT{first.x, first.y, first.x, first.y}) {
    AdoptRoles();
    const KindInfo* info = InfoOf(kind);
    if (!info)
        return;
    const KindStyle& s = Options().style(info->style);
    labelType = s.label;
    if (info->withLabelPos)
        labelPosition = s.labelPos;
    // Only the x part of the width is taken from the settings, since a LOGPEN ignores y.
    pen = LOGPEN{s.pen.lopnStyle, {s.pen.lopnWidth.x, 0}, s.pen.lopnColor};
    if (info->withFill) {
        fillFlag = s.brushOn;
        brush.lbColor = s.brushColor;
    }
}

std::unique_ptr<Poly> Poly::MakeForRecord(int kind) {
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<Poly>(new Poly(kind));
}

int Poly::GetDrawType() const {
    const KindInfo* info = InfoOf(storedKind());
    return info ? info->drawType : DT_POLY;
}

void Poly::GetGeometry(ShapeGeometry& out) const {
    Shape::GetGeometry(out);
    out.kind = storedKind();
    out.points = outer;
    if (storedKind() == ObjectKind::PolygonHollowness)
        out.innerPoints = inner;
}

std::unique_ptr<Shape> Poly::CloneShape() const {
    // The constructor gives the copy its own roles, and CopyFrom covers the Shape part. Every
    // member declared in Poly has to be copied by hand below, so a new one must be added here or
    // clones lose it.
    auto c = std::unique_ptr<Poly>(new Poly(storedKind()));
    c->CopyFrom(*this);
    c->outer = outer;
    c->inner = inner;
    c->innerActive = innerActive;
    c->fitValid = fitValid;
    c->fit = fit;
    return c;
}

void Poly::Refit() {
    if (storedKind() != ObjectKind::Ellipse)
        return;
    // FitEllipseFivePoints gets a bare pointer and no count, so a shorter list must never reach
    // it.
    if (outer.size() < 5) {
        fitValid = false;
        return;
    }
    fitValid = FitEllipseFivePoints(outer.data(), &fit);
}

bool Poly::RecalcBounds() {
    if (outer.empty())
        return false;
    // The inverted start box lets the first point set all four sides. It never survives into the
    // bounds, because an empty outer list has already returned.
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const auto* list : {&outer, &inner})
        for (const POINT& p : *list) {
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x);
            r.bottom = std::max(r.bottom, p.y);
        }
    if (r.left == bounds.left && r.top == bounds.top && r.right == bounds.right && r.bottom == bounds.bottom)
        return false;
    // Invalidate runs once with the old box in place and once with the new one, so that a
    // shrinking figure leaves no remains on the screen.
    Invalidate();
    bounds = r;
    Invalidate();
    return true;
}

void Poly::PointsChanged() {
    Refit();
    // A changed box has already been invalidated by RecalcBounds; only a change within the same
    // box still needs a redraw.
    if (!RecalcBounds())
        RedrawView();
}

void Poly::SetPoints(std::vector<POINT> outerPoints, std::vector<POINT> innerPoints) {
    outer = std::move(outerPoints);
    inner = std::move(innerPoints);
    fitValid = false;
    Refit();
    RecalcBounds();
}

POINT Poly::FourthCorner() const {
    if (outer.size() < 3)
        return outer.empty() ? POINT{0, 0} : outer.back();
    // Completes the parallelogram: (0, 0), (10, 0), (10, 5) give 0 + 10 - 10 = 0 and 0 + 5 - 0 =
    // 5, so the corner is (0, 5).
    return {outer[0].x + outer[2].x - outer[1].x, outer[0].y + outer[2].y - outer[1].y};
}

bool Poly::RemoveLastPoint() {
    const int kind = storedKind();
    if (kind == ObjectKind::PolygonHollowness && innerActive) {
        // An inner list of three points or fewer is dropped as a whole, and the result is false
        // although the figure changed.
        if (inner.size() < 4) {
            inner.clear();
            RecalcBounds();
            Invalidate();
            NotifyChanged(false);
            return false;
        }
        inner.pop_back();
    } else {
        // The last point goes only if two remain for an ellipse or rectangle, or three for the
        // other kinds.
        const std::size_t minimum = (kind == ObjectKind::Ellipse || kind == ObjectKind::Rectangle) ? 3 : 4;
        if (outer.size() < minimum)
            return false;
        if (kind == ObjectKind::Ellipse)
            fitValid = false;
        outer.pop_back();
        if (kind == ObjectKind::PolygonHollowness)
            innerActive = !innerActive;
    }
    RecalcBounds();
    Invalidate();
    NotifyChanged(false);
    return true;
}

void Poly::DeletePoint(int i, int list) {
    std::vector<POINT>& pts = list == 1 ? inner : outer;
    // The index is checked as signed first, because a negative value cast to size_t would become
    // huge.
    if (i < 0 || std::size_t(i) >= pts.size() || pts.size() <= 3)
        return;
    Invalidate();
    pts.erase(pts.begin() + i);
    // An ellipse that falls from five points to four loses its fit here.
    Refit();
    RecalcBounds();
    Invalidate();
    NotifyChanged(false);
}

bool PolyEditing::AddPoint(POINT p, unsigned flags) {
    Poly& shape = figure();
    const int kind = shape.storedKind();
    std::vector<POINT>& list = shape.DrawnList();
    ReserveStep(list, kind == ObjectKind::RandomCurve);
    const std::size_t n = list.size();
    // Shift is tested before control below, so it wins when both are held.
    const bool shift = flags & 4, control = flags & 8;
    if (kind == ObjectKind::Polygon || kind == ObjectKind::MultipointCurve) {
        if (n == 2 && shift)
            p.x = list[0].x;
        else if (n > 2 && shift)
            p = ProjectOntoPerpendicular(list[n - 3], list[n - 2], p);
        else if (n == 2 && control)
            p.y = list[0].y;
        else if (n > 2 && control)
            p = ProjectOntoLine(list[n - 3], list[n - 2], p);
    } else if (kind == ObjectKind::PolygonHollowness) {
        if (n == 2 && shift)
            p.x = list[0].x;
    } else if (kind == ObjectKind::MultiSegmentLine) {
        if (n == 2) {
            // The first two points set the direction of the whole line; later points are projected
            // onto it.
            list[1] = p;
            if (shift)
                list[1].x = list[0].x;
            else if (control)
                list[1].y = list[0].y;
        } else if (n >= 3) {
            list[n - 1] = ProjectOntoLine(list[0], list[1], p);
        }
    }
    if (kind == ObjectKind::RandomCurve && n > 0) {
        const double d = std::hypot(double(p.x) - list[n - 1].x, double(p.y) - list[n - 1].y);
        // From (10, 10), a sample at (16, 16) is about 8.5 away and is dropped, while (17, 16) at
        // about 9.2 is kept.
        if (d < shape.kCurveSpacing)
            return false;
    }
    if (kind == ObjectKind::MultiSegmentLine && n >= 2) {
        POINT q = p;
        // A level or upright line copies the shared coordinate, which keeps it exact: with (0, 0)
        // and (10, 0), a click at (20, 7) adds (20, 0).
        if (list[0].y == list[1].y)
            q.y = list[0].y;
        else if (list[0].x == list[1].x)
            q.x = list[0].x;
        else
            q = ProjectOntoLine(list[0], list[1], p);
        list.push_back(q);
        shape.RecalcBounds();
        return false;
    }
    list.push_back(p);
    shape.PointsChanged();
    if (shape.layer)
        shape.layer->CallChangeCallback();
    shape.NotifyChanged(false);
    return true;
}

void Poly::Translate(int dx, int dy) {
    for (auto* list : {&outer, &inner})
        for (POINT& p : *list) {
            // The offset is subtracted: dx = 10 takes x = 50 to 40.
            p.x -= dx;
            p.y -= dy;
        }
    Refit();
    // The qualified call matters: the ShiftBy of this class would move the points a second time.
    Shape::ShiftBy({-dx, -dy}); // the bounds only
    RecalcBounds();
}

// ---- the record's tail ----

bool Poly::NeedsWidePoints() const {
    if (storedKind() != ObjectKind::RandomCurve)
        return false;
    return std::any_of(outer.begin(), outer.end(), [](POINT p) {
        return p.x < INT16_MIN || p.x > INT16_MAX || p.y < INT16_MIN || p.y > INT16_MAX;
    });
}

int Poly::RequiredRecordVersion() const {
    return NeedsWidePoints() ? kWideCurveRecordVersion : kRecordVersion;
}

// Must agree byte for byte with what Serialize writes after the common part: a count, then 8 bytes
// a point, or 4 in the short form. A hollowness with 4 outer and 3 inner points adds 4 + 32 + 4 +
// 24 = 64 bytes.
std::uint32_t Poly::GetSerializedSize() const {
    const std::uint32_t common = std::uint32_t(CommonRecordSize(kRecordVersion));
    const std::uint32_t n = std::uint32_t(outer.size());
    switch (storedKind()) {
    case ObjectKind::Rectangle:
        return common + 4 + 8 * n + 4;
    case ObjectKind::RandomCurve:
        return common + 4 + (NeedsWidePoints() ? 8 : 4) * n;
    case ObjectKind::PolygonHollowness:
        return common + 4 + 8 * n + 4 + 8 * std::uint32_t(inner.size());
    default:
        return common + 4 + 8 * n;
    }
}

bool Poly::Serialize(ByteWriter& out, int ox, int oy) const {
    if (!Shape::Serialize(out, ox, oy))
        return false;
    const int kind = storedKind();
    out.I32(std::int32_t(outer.size()));
    // The short form depends on the same NeedsWidePoints test as the size and the record version,
    // so the three have to change together.
    WritePointArray(out, outer, ox, oy, kind == ObjectKind::RandomCurve && !NeedsWidePoints());
    if (kind == ObjectKind::Rectangle)
        out.Raw("POLY", 4);
    if (kind == ObjectKind::PolygonHollowness) {
        out.I32(std::int32_t(inner.size()));
        WritePointArray(out, inner, ox, oy, false);
    }
    return true;
}

bool Poly::Deserialize(ByteReader& in, std::uint32_t size, int version) {
    if (!Shape::Deserialize(in, size, version))
        return false;
    outer.clear();
    inner.clear();
    innerActive = fitValid = false;
    const int kind = storedKind();
    std::uint32_t n = 0;
    // The count is checked before any point is read, so a damaged record cannot ask for a huge
    // list.
    if (!in.U32(&n) || n > kMaxRecordPoints) {
        in.Fail();
        return false;
    }
    // Random curves have 16-bit points only from version 6 up to the wide-curve version; before
    // and after that range they are read as 32-bit.
    const bool shortForm =
        kind == ObjectKind::RandomCurve && version >= 6 && version < kWideCurveRecordVersion;
    if (!ReadPointArray(in, n, shortForm, &outer))
        return false;
    // Steps over the four bytes that Serialize puts behind a rectangle's points; their content is
    // not compared.
    if (kind == ObjectKind::Rectangle && !in.Skip(4))
        return false;
    if (kind == ObjectKind::PolygonHollowness) {
        std::uint32_t m = 0;
        if (!in.U32(&m) || m > kMaxRecordPoints) {
            in.Fail();
            return false;
        }
        if (!ReadPointArray(in, m, false, &inner))
            return false;
    }
    // The fit is not part of the record, so it is worked out again from the points.
    Refit();
    return true;
}
