// Poly: measured values in the current unit (areas, perimeters and lengths, angles, centres, the
// fitted axes, segments and vertex angles, mean intensity), the rows, items and points it reports
// to the result panes, and the property pane's edits.

#include "measure/objects/poly_shape.h"
#include "measure/objects/poly_shape_roles.h"

#include "measure/objects/mean_intensity.h"
#include "measure/objects/object_kind.h"
#include "sdk/lngx/lngx.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

namespace {

QString Tr(const char* key) {
    return lngx_string(key);
}

// The first operand is widened to double before the subtraction, so far apart coordinates cannot
// overflow LONG.
double Distance(POINT a, POINT b) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// Ramanujan's second approximation of an ellipse's perimeter, as the two-point ellipse uses.
double EllipsePerimeter(double a, double b) {
    // Two zero axes would divide 0 by 0 below, so a collapsed ellipse gets perimeter 0.
    if (a + b == 0)
        return 0;
    // A circle has l = 0, so a = b = 5 gives 10 * pi exactly. The flat extreme b = 0 has l = 1 and
    // gives pi * a * 14 / 11, about 4a, which is the line run there and back.
    const double l = ((a - b) / (a + b)) * ((a - b) / (a + b));
    return std::numbers::pi * (a + b) * (1 + 3 * l / (10 + std::sqrt(4 - 3 * l)));
}

} // namespace

// The angle at b in radians, from 0 to pi, by the law of cosines. For a = (3,0), b = (0,0), c =
// (0,4) the distances are 3, 4 and 5, q is 0 and the result is pi / 2.
double VertexAngle(POINT a, POINT b, POINT c) {
    const double ab = Distance(a, b), bc = Distance(b, c), ac = Distance(a, c);
    // A zero ab or bc would divide by zero. With ac zero the path doubles back on itself, and 0 is
    // the true angle.
    if (ab == 0 || bc == 0 || ac == 0)
        return 0;
    // q is the negated cosine of the angle, hence the subtraction from pi below. Rounding on
    // nearly straight points can push q just past 1, where acos would return NaN, so it is clamped
    // first.
    const double q = (ac * ac - ab * ab - bc * bc) / (2 * ab * bc);
    return std::numbers::pi - std::acos(std::clamp(q, -1.0, 1.0));
}

// Needs at least three points in both contours. Until then it fails and neither output is written.
bool PolyValues::GetAreaPair(double* outerArea, double* innerArea) const {
    const Poly& shape = figure();
    if (shape.storedKind() != ObjectKind::PolygonHollowness || shape.outer.size() < 3 ||
        shape.inner.size() < 3)
        return false;
    // The scale acts as image pixels per unit: lengths divide by it once, areas twice. At 4 pixels
    // per unit, 160 square pixels become 10 square units.
    const double s = shape.GetUnitScale();
    *outerArea = PolygonArea(shape.outer.data(), int(shape.outer.size())) / (s * s);
    *innerArea = PolygonArea(shape.inner.data(), int(shape.inner.size())) / (s * s);
    return true;
}

// For a hollow polygon this is the area of the outer contour alone, with the inner one not
// subtracted; GetAreaPair delivers both.
bool PolyValues::GetArea(double* v) const {
    const Poly& shape = figure();
    const double s = shape.GetUnitScale();
    switch (shape.storedKind()) {
    case ObjectKind::Polygon:
    case ObjectKind::PolygonHollowness:
        if (shape.outer.size() < 3)
            return false;
        *v = PolygonArea(shape.outer.data(), int(shape.outer.size())) / (s * s);
        return true;
    // Points 0, 1 and 2 are three successive corners, so the two sides meeting at point 1 give the
    // area: (0,0), (4,0), (4,3) yields 3 * 4 = 12 at scale 1. This holds only while the corner at
    // point 1 is a right angle, which SetCoordinate restores after each edit.
    case ObjectKind::Rectangle:
        if (shape.outer.size() < 3)
            return false;
        *v = Distance(shape.outer[1], shape.outer[2]) * Distance(shape.outer[0], shape.outer[1]) / (s * s);
        return true;
    // Ellipse values come from the fit, not from the points, so there is no area or perimeter
    // while fitValid is false.
    case ObjectKind::Ellipse:
        if (!shape.fitValid)
            return false;
        *v = std::numbers::pi * shape.fit.semiMajor * shape.fit.semiMinor / (s * s);
        return true;
    default:
        return false;
    }
}

// Perimeter for the closed kinds, run length for the open ones. A hollow polygon has no single
// length and ends in the default branch.
bool PolyValues::GetLength(double* v) const {
    const Poly& shape = figure();
    const double s = shape.GetUnitScale();
    switch (shape.storedKind()) {
    case ObjectKind::Rectangle:
        if (shape.outer.size() < 3)
            return false;
        *v = 2 * (Distance(shape.outer[0], shape.outer[1]) + Distance(shape.outer[1], shape.outer[2])) / s;
        return true;
    case ObjectKind::Ellipse:
        if (!shape.fitValid)
            return false;
        *v = EllipsePerimeter(shape.fit.semiMajor, shape.fit.semiMinor) / s;
        return true;
    case ObjectKind::Polygon:
        *v = PolylineLength(shape.outer.data(), int(shape.outer.size()), true) / s;
        return true;
    // The open kinds differ from the polygon only in the last argument, false instead of true.
    case ObjectKind::RandomCurve:
    case ObjectKind::MultipointCurve:
    case ObjectKind::MultiSegmentLine:
        *v = PolylineLength(shape.outer.data(), int(shape.outer.size()), false) / s;
        return true;
    default:
        return false;
    }
}

// What the angle means depends on the kind: the inclination of the first edge, the vertex angle at
// the last but one point, or the tilt of the fitted ellipse.
bool PolyValues::GetAngle(double* v) const {
    const Poly& shape = figure();
    const std::size_t n = shape.outer.size();
    switch (shape.storedKind()) {
    case ObjectKind::Rectangle:
    case ObjectKind::MultiSegmentLine:
        if (n < 2)
            return false;
        *v = LineInclination(shape.outer[0], shape.outer[1]);
        return true;
    case ObjectKind::Polygon:
    case ObjectKind::MultipointCurve:
        // The angle at the vertex being placed, only while the tool draws the object.
        if (n <= 2 || !Tools().isToolShape || !Tools().isToolShape(&figure()))
            return false;
        *v = VertexAngle(shape.outer[n - 3], shape.outer[n - 2], shape.outer[n - 1]);
        return true;
    case ObjectKind::Ellipse:
        if (!shape.fitValid)
            return false;
        *v = shape.fit.angle;
        return true;
    default:
        return false;
    }
}

// Centre in units, found in one of three ways: from opposite corners, from the fit, or as the mean
// of the points.
bool PolyValues::GetCenter(PointD* v) const {
    const Poly& shape = figure();
    const double s = shape.GetUnitScale();
    const int kind = shape.storedKind();
    // Points 0 and 2 are opposite corners, so their midpoint is the centre; the fourth corner is
    // not needed.
    if (kind == ObjectKind::Rectangle) {
        if (shape.outer.size() < 3)
            return false;
        *v = {(double(shape.outer[0].x) + shape.outer[2].x) / (2 * s),
              (double(shape.outer[0].y) + shape.outer[2].y) / (2 * s)};
        return true;
    }
    // An ellipse without a valid fit does not fail here but goes on to the mean of its points,
    // which is why the next test still admits it.
    if (kind == ObjectKind::Ellipse && shape.fitValid) {
        *v = {shape.fit.centre.x / s, shape.fit.centre.y / s};
        return true;
    }
    if (kind != ObjectKind::Ellipse && kind != ObjectKind::Polygon && kind != ObjectKind::MultipointCurve &&
        kind != ObjectKind::MultiSegmentLine)
        return false;
    if (shape.outer.empty())
        return false;
    // This is the mean of the vertices, not the centroid of the area: a side with many points
    // pulls it over. (0,0), (6,0), (0,3) gives (2,1) at scale 1.
    double x = 0, y = 0;
    for (const POINT& p : shape.outer) {
        x += p.x;
        y += p.y;
    }
    const double n = double(shape.outer.size());
    *v = {x / n / s, y / n / s};
    return true;
}

bool PolyValues::GetRadiusPair(double* a, double* b) const {
    const Poly& shape = figure();
    if (shape.storedKind() != ObjectKind::Ellipse || !shape.fitValid)
        return false;
    const double s = shape.GetUnitScale();
    *a = shape.fit.semiMajor / s;
    *b = shape.fit.semiMinor / s;
    return true;
}

bool PolyValues::GetEccentricity(double* v) const {
    const Poly& shape = figure();
    // A zero major axis would divide by zero below. Semi-axes 5 and 3 give sqrt(1 - 9/25) = 0.8,
    // and the max with 0 keeps the root real should the minor axis come out larger than the major
    // one.
    if (shape.storedKind() != ObjectKind::Ellipse || !shape.fitValid || shape.fit.semiMajor == 0)
        return false;
    *v = std::sqrt(std::max(0.0, 1 - (shape.fit.semiMinor * shape.fit.semiMinor) /
                                         (shape.fit.semiMajor * shape.fit.semiMajor)));
    return true;
}

// Four points make three segments in an open line and four in a polygon, where the closing edge
// counts too. Kinds without separate segments report 0.
int PolyValues::GetSegmentCount() const {
    const int n = int(figure().outer.size());
    if (n < 2)
        return 0;
    switch (figure().storedKind()) {
    case ObjectKind::MultipointCurve:
    case ObjectKind::MultiSegmentLine:
        return n - 1;
    case ObjectKind::Polygon:
        return n;
    default:
        return 0;
    }
}

bool PolyValues::GetSegmentLength(int i, double* v) const {
    const Poly& shape = figure();
    const int n = int(shape.outer.size());
    const double s = shape.GetUnitScale();
    const int kind = shape.storedKind();
    if (kind == ObjectKind::MultipointCurve || kind == ObjectKind::MultiSegmentLine) {
        if (n < 2)
            return false;
        // The last segment starts at the last but one point, index n - 2.
        if (i == -1)
            i = n - 2;
        if (i < 0 || i >= n - 1)
            return false;
        *v = Distance(shape.outer[std::size_t(i)], shape.outer[std::size_t(i) + 1]) / s;
        return true;
    }
    if (kind != ObjectKind::Polygon || n < 2)
        return false;
    // Two points span a single line, so every index gets the same length, and the range check
    // further down is not reached.
    if (n == 2) {
        *v = Distance(shape.outer[0], shape.outer[1]) / s;
        return true;
    }
    // Here -1 means the edge between the two points placed last. With four points it is 2 to 3,
    // while index 3 is the closing edge 3 to 0.
    if (i == -1) {
        *v = Distance(shape.outer[std::size_t(n) - 2], shape.outer[std::size_t(n) - 1]) / s;
        return true;
    }
    if (i < 0 || i >= n)
        return false;
    *v = Distance(shape.outer[std::size_t(i)], shape.outer[std::size_t((i + 1) % n)]) / s;
    return true;
}

// The end points of an open curve have no angle, so four points give two angles there and four in
// a polygon.
int PolyValues::GetVertexAngleCount() const {
    const Poly& shape = figure();
    const int n = int(shape.outer.size());
    if (n < 3)
        return 0;
    if (shape.storedKind() == ObjectKind::MultipointCurve)
        return n - 2;
    return shape.storedKind() == ObjectKind::Polygon ? n : 0;
}

// The index means different vertices: angle i of a curve sits at point i + 1, angle i of a polygon
// at point i. A polygon's neighbours wrap around; adding n before taking the remainder keeps it
// from going negative, so i = 0 with n = 4 finds the previous vertex 3.
bool PolyValues::GetVertexAngle(int i, double* v) const {
    const Poly& shape = figure();
    const int n = int(shape.outer.size());
    // The count is 0 for other kinds and below three points, so this one test also guards the
    // remainder by n and the reads of neighbours.
    if (i < 0 || i >= GetVertexAngleCount())
        return false;
    if (shape.storedKind() == ObjectKind::MultipointCurve) {
        *v = VertexAngle(shape.outer[std::size_t(i)], shape.outer[std::size_t(i) + 1],
                         shape.outer[std::size_t(i) + 2]);
        return true;
    }
    *v = VertexAngle(shape.outer[std::size_t((i + n - 1) % n)], shape.outer[std::size_t(i)],
                     shape.outer[std::size_t((i + 1) % n)]);
    return true;
}

// Works on the image of the shape's layer in pixels, so the unit scale plays no part. Without a
// layer or an image there is no value.
bool PolyValues::GetMeanIntensity(double* v) const {
    const Poly& shape = figure();
    if (!shape.layer || !shape.layer->Image())
        return false;
    const PackedDib& image = *shape.layer->Image();
    switch (shape.storedKind()) {
    case ObjectKind::Polygon:
        return shape.outer.size() >= 3 &&
               MeanIntensityInPolygon(image, shape.outer.data(), int(shape.outer.size()), v);
    // The tilt comes from this class's own GetAngle, which for a rectangle is the inclination of
    // the edge from point 0 to point 1.
    case ObjectKind::Rectangle: {
        double theta = 0;
        if (shape.outer.size() < 3 || !GetAngle(&theta))
            return false;
        return MeanIntensityInRotatedRect(image, shape.outer[0], shape.outer[1], shape.outer[2], theta, v);
    }
    case ObjectKind::Ellipse:
        return shape.fitValid && MeanIntensityInFocalEllipse(image, shape.fit, v);
    default:
        return false;
    }
}

namespace {

// Property items: name and label type for every kind, then pen and fill with the colours of the
// style group that belongs to the kind.
void AddItems(const Poly& s, MeasureResults& r) {
    const MeasureOptions& o = Options();
    s.Results().AddNameItem(r);
    s.Results().AddLabelTypeItem(r);
    switch (s.storedKind()) {
    case ObjectKind::Polygon:
        s.Results().AddPenItems(r, o.style(StyleGroup::Poly).pen.lopnColor);
        s.Results().AddFillItems(r, o.style(StyleGroup::Poly).brushColor);
        break;
    case ObjectKind::Rectangle:
    case ObjectKind::Ellipse:
        s.Results().AddPenItems(r, o.style(StyleGroup::Ellipse).pen.lopnColor);
        s.Results().AddFillItems(r, o.style(StyleGroup::Ellipse).brushColor);
        break;
    case ObjectKind::RandomCurve:
        s.Results().AddPenItems(r, o.style(StyleGroup::Curve1).pen.lopnColor);
        break;
    case ObjectKind::MultipointCurve:
    case ObjectKind::MultiSegmentLine:
        // Id 28 is the label position. PolyResults::ApplyProperty accepts it for the same two
        // kinds, so both places must change together.
        r.AddRangeItem(28, s.labelPosition, 0, 1);
        s.Results().AddPenItems(r,
                                o.style(s.storedKind() == ObjectKind::MultipointCurve ? StyleGroup::Curve2
                                                                                      : StyleGroup::LineMulti)
                                    .pen.lopnColor);
        break;
    // The hollow polygon lands here. It is offered no fill items, just as ApplyProperty refuses
    // fill edits for it.
    default:
        s.Results().AddPenItems(r, o.style(StyleGroup::PolyHollowness).pen.lopnColor);
        break;
    }
}

// True while the tool is still drawing this object. The hook may be unset, so it is tested before
// the call; without it every object counts as finished.
bool IsDrawing(const Shape& s) {
    return Tools().isToolShape && Tools().isToolShape(&s);
}

void AddPolygonRows(Poly& s, MeasureResults& r, bool useCache) {
    r.AddRow(Tr("ids_edges"), QString::number(unsigned(s.Values().GetSegmentCount())), 24);
    s.Results().AddLengthRow(r, Tr("ids_perimeter"));
    s.Results().AddAreaRow(r);
    s.Results().AddMeanSegmentRow(r, Tr("ids_avgedge"));
    s.Results().AddLengthDeviationRow(r);
    // During drawing the rows follow the edge and angle just being placed, and GetAngle has a
    // value for a polygon only then. A finished polygon reports its edges and vertex angles as
    // lists instead.
    if (IsDrawing(s)) {
        s.Results().AddLastSegmentRow(r, Tr("ids_edgelen"));
        s.Results().AddMeanVertexAngleRow(r);
        s.Results().AddAngleDeviationRow(r);
        s.Results().AddAngleRows(r);
    } else {
        r.AddObjectRow(&s, Tr("ids_edgelen"), 15);
        s.Results().AddMeanVertexAngleRow(r);
        s.Results().AddAngleDeviationRow(r);
        s.Results().AddVertexAngleListRow(r);
    }
    s.Results().AddMeanIntensityRow(r, useCache);
}

void AddLineRows(Poly& s, MeasureResults& r) {
    const bool curve = s.storedKind() == ObjectKind::MultipointCurve;
    s.Results().AddSegmentCountRow(r, Tr("ids_segts"));
    // Inclination and slope describe the first segment only, the same two points that GetAngle
    // reads, so both points must exist. A curve reports vertex angles further down instead.
    if (!curve && s.outer.size() >= 2) {
        s.Results().AddAngleRows(r);
        s.Results().AddSlopeRow(r, s.outer[0].x - s.outer[1].x, s.outer[0].y - s.outer[1].y);
    }
    s.Results().AddLengthRow(r, Tr("ids_ttllength"));
    // A single point has no segment, so means, deviations and segment lengths start with the
    // second one.
    if (s.outer.size() > 1) {
        s.Results().AddMeanSegmentRow(r, Tr("ids_avglength"));
        s.Results().AddLengthDeviationRow(r);
        if (IsDrawing(s))
            s.Results().AddLastSegmentRow(r, Tr("ids_seglength"));
        else
            r.AddObjectRow(&s, Tr("ids_seglength"), 15);
    }
    // GetVertexAngleCount is 0 for a multi-segment line, so the angle statistics belong to the
    // curve alone.
    if (curve) {
        s.Results().AddMeanVertexAngleRow(r);
        s.Results().AddAngleDeviationRow(r);
        if (IsDrawing(s))
            s.Results().AddAngleRows(r);
        else
            s.Results().AddVertexAngleListRow(r);
    }
}

// Chooses the rows by kind. Only rectangle, ellipse and polygon pass useCache on, because they are
// the kinds with a mean intensity.
void AddRows(Poly& s, MeasureResults& r, bool useCache) {
    switch (s.storedKind()) {
    case ObjectKind::Rectangle:
        s.Results().AddCenterRow(r, Tr("ids_sheet2"));
        // GetLength, GetArea and GetMeanIntensity all need three corners, so an unfinished
        // rectangle stops after the centre row.
        if (s.outer.size() >= 3) {
            s.Results().AddLengthRow(r, Tr("ids_perimeter"));
            s.Results().AddAreaRow(r);
            s.Results().AddAngleRows(r);
            s.Results().AddMeanIntensityRow(r, useCache);
        }
        break;
    case ObjectKind::Ellipse:
        s.Results().AddCenterRow(r, Tr("ids_sheet2"));
        // The centre row above stands outside this test because GetCenter can fall back on the
        // points; the other rows need the fit.
        if (s.fitValid) {
            QString axes;
            r.AddRow(Tr("ids_axes"), s.Values().FormatDiameter(&axes) ? axes : QStringLiteral("NA"), 11);
            s.Results().AddLengthRow(r, Tr("ids_perimeter"));
            s.Results().AddAreaRow(r);
            s.Results().AddEccentricityRow(r);
            s.Results().AddAngleRows(r);
            s.Results().AddMeanIntensityRow(r, useCache);
        }
        break;
    case ObjectKind::Polygon:
        AddPolygonRows(s, r, useCache);
        break;
    case ObjectKind::MultipointCurve:
    case ObjectKind::MultiSegmentLine:
        AddLineRows(s, r);
        break;
    case ObjectKind::RandomCurve:
        s.Results().AddLengthRow(r, Tr("ids_sheet5"));
        break;
    case ObjectKind::PolygonHollowness:
        s.Results().AddAreaRow(r);
        s.Results().AddHollownessRow(r);
        break;
    default:
        break;
    }
}

// The polygon's whole list is one reference; the three-point rectangle and the five-point ellipse
// name each point.
void AddPointRefs(const Poly& s, MeasureResults& r) {
    const int kind = s.storedKind();
    if (kind == ObjectKind::Polygon) {
        for (const POINT& p : s.outer)
            r.AddPointRef(QString(), p);
        return;
    }
    if (kind != ObjectKind::Rectangle && kind != ObjectKind::Ellipse)
        return;
    // The translated pattern takes the point's number, counted from 1 while the list counts from
    // 0.
    const QString f = Tr("ids_pointname");
    for (std::size_t i = 0; i < s.outer.size(); ++i)
        r.AddPointRef(f.arg(i + 1), s.outer[i]);
}

} // namespace

// The request is a set of bits, so one call may fill items, rows and point references together.
// The base class runs last, whatever was asked for.
void PolyResults::CollectResults(MeasureResults& r, bool useCache) {
    if (r.request & MeasureResults::kItems)
        AddItems(figure(), r);
    if (r.request & MeasureResults::kRows)
        AddRows(figure(), r, useCache);
    if (r.request & MeasureResults::kPointRefs)
        AddPointRefs(figure(), r);
    ShapeResults::CollectResults(r, useCache);
}

// Replaces all points of a polygon at once. The number of points must stay the same, so this edit
// can move points but not add or remove any; true means that something changed.
bool Poly::SetPointList(const std::vector<POINT>& edited) {
    if (storedKind() != ObjectKind::Polygon || edited.size() != outer.size())
        return false;
    // POINT has no equality operator, hence the lambda. The walk reads as many elements from outer
    // as edited holds, which the size check above covers.
    const bool same = std::equal(edited.begin(), edited.end(), outer.begin(),
                                 [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; });
    if (same)
        return false;
    outer = edited;
    RecalcBounds();
    NotifyChanged(false);
    Invalidate();
    return true;
}

bool PolyEditing::SetCoordinate(int i, POINT edited) {
    Poly& shape = figure();
    const int kind = shape.storedKind();
    if ((kind != ObjectKind::Rectangle && kind != ObjectKind::Ellipse) || i < 0 ||
        std::size_t(i) >= shape.outer.size())
        return false;
    POINT& p = shape.outer[std::size_t(i)];
    if (p.x == edited.x && p.y == edited.y)
        return false;
    // Marked for repaint before the point changes, while the shape still has its old extent, and
    // once more after the new bounds are known.
    shape.Invalidate();
    p = edited;
    // Brings the third corner back to a right angle whichever point was typed, since area and
    // perimeter are computed from two perpendicular sides. A value typed for point 2 itself may
    // therefore be adjusted.
    if (kind == ObjectKind::Rectangle && shape.outer.size() >= 3)
        shape.outer[2] = ProjectOntoPerpendicular(shape.outer[0], shape.outer[1], shape.outer[2]);
    // The fit and the bounds are renewed before the notification, so listeners that read values
    // back get those of the edited points.
    shape.Refit();
    shape.RecalcBounds();
    shape.Invalidate();
    shape.NotifyChanged(false);
    return true;
}

// Offers the item to one handler after another until one accepts it; the return value tells
// whether any did.
bool PolyResults::ApplyProperty(const PropertyItem& item) {
    const int kind = figure().storedKind();
    if (ApplyLabelType(item))
        return true;
    if (item.id == 28 && (kind == ObjectKind::MultipointCurve || kind == ObjectKind::MultiSegmentLine))
        return ApplyLabelPosition(item);
    if (ApplyPenProperty(item))
        return true;
    return kind != ObjectKind::PolygonHollowness && ApplyFillProperty(item);
}
