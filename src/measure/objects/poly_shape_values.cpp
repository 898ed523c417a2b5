// Poly: measured values in the current unit (areas, perimeters and lengths, angles, centres, the
// fitted axes, segments and vertex angles, mean intensity), the rows, items and points it reports
// to the result panes, and the property pane's edits.

#include "measure/objects/poly_shape.h"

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

double Distance(POINT a, POINT b) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// Ramanujan's second approximation of an ellipse's perimeter, as the two-point ellipse uses.
double EllipsePerimeter(double a, double b) {
    if (a + b == 0)
        return 0;
    const double l = ((a - b) / (a + b)) * ((a - b) / (a + b));
    return std::numbers::pi * (a + b) * (1 + 3 * l / (10 + std::sqrt(4 - 3 * l)));
}

} // namespace

double VertexAngle(POINT a, POINT b, POINT c) {
    const double ab = Distance(a, b), bc = Distance(b, c), ac = Distance(a, c);
    if (ab == 0 || bc == 0 || ac == 0)
        return 0;
    const double q = (ac * ac - ab * ab - bc * bc) / (2 * ab * bc);
    return std::numbers::pi - std::acos(std::clamp(q, -1.0, 1.0));
}

bool Poly::GetAreaPair(double* outerArea, double* innerArea) const {
    if (storedKind() != ObjectKind::PolygonHollowness || outer.size() < 3 || inner.size() < 3)
        return false;
    const double s = GetUnitScale();
    *outerArea = PolygonArea(outer.data(), int(outer.size())) / (s * s);
    *innerArea = PolygonArea(inner.data(), int(inner.size())) / (s * s);
    return true;
}

bool Poly::GetArea(double* v) const {
    const double s = GetUnitScale();
    switch (storedKind()) {
    case ObjectKind::Polygon:
    case ObjectKind::PolygonHollowness:
        if (outer.size() < 3)
            return false;
        *v = PolygonArea(outer.data(), int(outer.size())) / (s * s);
        return true;
    case ObjectKind::Rectangle:
        if (outer.size() < 3)
            return false;
        *v = Distance(outer[1], outer[2]) * Distance(outer[0], outer[1]) / (s * s);
        return true;
    case ObjectKind::Ellipse:
        if (!fitValid)
            return false;
        *v = std::numbers::pi * fit.semiMajor * fit.semiMinor / (s * s);
        return true;
    default:
        return false;
    }
}

bool Poly::GetLength(double* v) const {
    const double s = GetUnitScale();
    switch (storedKind()) {
    case ObjectKind::Rectangle:
        if (outer.size() < 3)
            return false;
        *v = 2 * (Distance(outer[0], outer[1]) + Distance(outer[1], outer[2])) / s;
        return true;
    case ObjectKind::Ellipse:
        if (!fitValid)
            return false;
        *v = EllipsePerimeter(fit.semiMajor, fit.semiMinor) / s;
        return true;
    case ObjectKind::Polygon:
        *v = PolylineLength(outer.data(), int(outer.size()), true) / s;
        return true;
    case ObjectKind::RandomCurve:
    case ObjectKind::MultipointCurve:
    case ObjectKind::MultiSegmentLine:
        *v = PolylineLength(outer.data(), int(outer.size()), false) / s;
        return true;
    default:
        return false;
    }
}

bool Poly::GetAngle(double* v) const {
    const std::size_t n = outer.size();
    switch (storedKind()) {
    case ObjectKind::Rectangle:
    case ObjectKind::MultiSegmentLine:
        if (n < 2)
            return false;
        *v = LineInclination(outer[0], outer[1]);
        return true;
    case ObjectKind::Polygon:
    case ObjectKind::MultipointCurve:
        // The angle at the vertex being placed, only while the tool draws the object.
        if (n <= 2 || !Tools().isToolShape || !Tools().isToolShape(this))
            return false;
        *v = VertexAngle(outer[n - 3], outer[n - 2], outer[n - 1]);
        return true;
    case ObjectKind::Ellipse:
        if (!fitValid)
            return false;
        *v = fit.angle;
        return true;
    default:
        return false;
    }
}

bool Poly::GetCenter(PointD* v) const {
    const double s = GetUnitScale();
    const int kind = storedKind();
    if (kind == ObjectKind::Rectangle) {
        if (outer.size() < 3)
            return false;
        *v = {(double(outer[0].x) + outer[2].x) / (2 * s), (double(outer[0].y) + outer[2].y) / (2 * s)};
        return true;
    }
    if (kind == ObjectKind::Ellipse && fitValid) {
        *v = {fit.centre.x / s, fit.centre.y / s};
        return true;
    }
    if (kind != ObjectKind::Ellipse && kind != ObjectKind::Polygon && kind != ObjectKind::MultipointCurve &&
        kind != ObjectKind::MultiSegmentLine)
        return false;
    if (outer.empty())
        return false;
    double x = 0, y = 0;
    for (const POINT& p : outer) {
        x += p.x;
        y += p.y;
    }
    const double n = double(outer.size());
    *v = {x / n / s, y / n / s};
    return true;
}

bool Poly::GetRadiusPair(double* a, double* b) const {
    if (storedKind() != ObjectKind::Ellipse || !fitValid)
        return false;
    const double s = GetUnitScale();
    *a = fit.semiMajor / s;
    *b = fit.semiMinor / s;
    return true;
}

bool Poly::GetEccentricity(double* v) const {
    if (storedKind() != ObjectKind::Ellipse || !fitValid || fit.semiMajor == 0)
        return false;
    *v = std::sqrt(std::max(0.0, 1 - (fit.semiMinor * fit.semiMinor) / (fit.semiMajor * fit.semiMajor)));
    return true;
}

int Poly::GetSegmentCount() const {
    const int n = int(outer.size());
    if (n < 2)
        return 0;
    switch (storedKind()) {
    case ObjectKind::MultipointCurve:
    case ObjectKind::MultiSegmentLine:
        return n - 1;
    case ObjectKind::Polygon:
        return n;
    default:
        return 0;
    }
}

bool Poly::GetSegmentLength(int i, double* v) const {
    const int n = int(outer.size());
    const double s = GetUnitScale();
    const int kind = storedKind();
    if (kind == ObjectKind::MultipointCurve || kind == ObjectKind::MultiSegmentLine) {
        if (n < 2)
            return false;
        if (i == -1)
            i = n - 2;
        if (i < 0 || i >= n - 1)
            return false;
        *v = Distance(outer[std::size_t(i)], outer[std::size_t(i) + 1]) / s;
        return true;
    }
    if (kind != ObjectKind::Polygon || n < 2)
        return false;
    if (n == 2) {
        *v = Distance(outer[0], outer[1]) / s;
        return true;
    }
    if (i == -1) {
        *v = Distance(outer[std::size_t(n) - 2], outer[std::size_t(n) - 1]) / s;
        return true;
    }
    if (i < 0 || i >= n)
        return false;
    *v = Distance(outer[std::size_t(i)], outer[std::size_t((i + 1) % n)]) / s;
    return true;
}

int Poly::GetVertexAngleCount() const {
    const int n = int(outer.size());
    if (n < 3)
        return 0;
    if (storedKind() == ObjectKind::MultipointCurve)
        return n - 2;
    return storedKind() == ObjectKind::Polygon ? n : 0;
}

bool Poly::GetVertexAngle(int i, double* v) const {
    const int n = int(outer.size());
    if (i < 0 || i >= GetVertexAngleCount())
        return false;
    if (storedKind() == ObjectKind::MultipointCurve) {
        *v = VertexAngle(outer[std::size_t(i)], outer[std::size_t(i) + 1], outer[std::size_t(i) + 2]);
        return true;
    }
    *v = VertexAngle(outer[std::size_t((i + n - 1) % n)], outer[std::size_t(i)],
                     outer[std::size_t((i + 1) % n)]);
    return true;
}

bool Poly::GetMeanIntensity(double* v) const {
    if (!layer || !layer->Image())
        return false;
    const PackedDib& image = *layer->Image();
    switch (storedKind()) {
    case ObjectKind::Polygon:
        return outer.size() >= 3 && MeanIntensityInPolygon(image, outer.data(), int(outer.size()), v);
    case ObjectKind::Rectangle: {
        double theta = 0;
        if (outer.size() < 3 || !GetAngle(&theta))
            return false;
        return MeanIntensityInRotatedRect(image, outer[0], outer[1], outer[2], theta, v);
    }
    case ObjectKind::Ellipse:
        return fitValid && MeanIntensityInFocalEllipse(image, fit, v);
    default:
        return false;
    }
}

namespace {

void AddItems(const Poly& s, MeasureResults& r) {
    const MeasureOptions& o = Options();
    s.AddNameItem(r);
    s.AddLabelTypeItem(r);
    switch (s.storedKind()) {
    case ObjectKind::Polygon:
        s.AddPenItems(r, o.style(StyleGroup::Poly).pen.lopnColor);
        s.AddFillItems(r, o.style(StyleGroup::Poly).brushColor);
        break;
    case ObjectKind::Rectangle:
    case ObjectKind::Ellipse:
        s.AddPenItems(r, o.style(StyleGroup::Ellipse).pen.lopnColor);
        s.AddFillItems(r, o.style(StyleGroup::Ellipse).brushColor);
        break;
    case ObjectKind::RandomCurve:
        s.AddPenItems(r, o.style(StyleGroup::Curve1).pen.lopnColor);
        break;
    case ObjectKind::MultipointCurve:
    case ObjectKind::MultiSegmentLine:
        r.AddRangeItem(28, s.labelPosition, 0, 1);
        s.AddPenItems(r, o.style(s.storedKind() == ObjectKind::MultipointCurve ? StyleGroup::Curve2
                                                                               : StyleGroup::LineMulti)
                             .pen.lopnColor);
        break;
    default:
        s.AddPenItems(r, o.style(StyleGroup::PolyHollowness).pen.lopnColor);
        break;
    }
}

bool IsDrawing(const Shape& s) {
    return Tools().isToolShape && Tools().isToolShape(&s);
}

void AddPolygonRows(Poly& s, MeasureResults& r, bool useCache) {
    r.AddRow(Tr("ids_edges"), QString::number(unsigned(s.GetSegmentCount())), 24);
    s.AddLengthRow(r, Tr("ids_perimeter"));
    s.AddAreaRow(r);
    s.AddMeanSegmentRow(r, Tr("ids_avgedge"));
    s.AddLengthDeviationRow(r);
    if (IsDrawing(s)) {
        s.AddLastSegmentRow(r, Tr("ids_edgelen"));
        s.AddMeanVertexAngleRow(r);
        s.AddAngleDeviationRow(r);
        s.AddAngleRows(r);
    } else {
        r.AddObjectRow(&s, Tr("ids_edgelen"), 15);
        s.AddMeanVertexAngleRow(r);
        s.AddAngleDeviationRow(r);
        s.AddVertexAngleListRow(r);
    }
    s.AddMeanIntensityRow(r, useCache);
}

void AddLineRows(Poly& s, MeasureResults& r) {
    const bool curve = s.storedKind() == ObjectKind::MultipointCurve;
    s.AddSegmentCountRow(r, Tr("ids_segts"));
    if (!curve && s.outer.size() >= 2) {
        s.AddAngleRows(r);
        s.AddSlopeRow(r, s.outer[0].x - s.outer[1].x, s.outer[0].y - s.outer[1].y);
    }
    s.AddLengthRow(r, Tr("ids_ttllength"));
    if (s.outer.size() > 1) {
        s.AddMeanSegmentRow(r, Tr("ids_avglength"));
        s.AddLengthDeviationRow(r);
        if (IsDrawing(s))
            s.AddLastSegmentRow(r, Tr("ids_seglength"));
        else
            r.AddObjectRow(&s, Tr("ids_seglength"), 15);
    }
    if (curve) {
        s.AddMeanVertexAngleRow(r);
        s.AddAngleDeviationRow(r);
        if (IsDrawing(s))
            s.AddAngleRows(r);
        else
            s.AddVertexAngleListRow(r);
    }
}

void AddRows(Poly& s, MeasureResults& r, bool useCache) {
    switch (s.storedKind()) {
    case ObjectKind::Rectangle:
        s.AddCenterRow(r, Tr("ids_sheet2"));
        if (s.outer.size() >= 3) {
            s.AddLengthRow(r, Tr("ids_perimeter"));
            s.AddAreaRow(r);
            s.AddAngleRows(r);
            s.AddMeanIntensityRow(r, useCache);
        }
        break;
    case ObjectKind::Ellipse:
        s.AddCenterRow(r, Tr("ids_sheet2"));
        if (s.fitValid) {
            QString axes;
            r.AddRow(Tr("ids_axes"), s.FormatDiameter(&axes) ? axes : QStringLiteral("NA"), 11);
            s.AddLengthRow(r, Tr("ids_perimeter"));
            s.AddAreaRow(r);
            s.AddEccentricityRow(r);
            s.AddAngleRows(r);
            s.AddMeanIntensityRow(r, useCache);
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
        s.AddLengthRow(r, Tr("ids_sheet5"));
        break;
    case ObjectKind::PolygonHollowness:
        s.AddAreaRow(r);
        s.AddHollownessRow(r);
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
    const QString f = Tr("ids_pointname");
    for (std::size_t i = 0; i < s.outer.size(); ++i)
        r.AddPointRef(f.arg(i + 1), s.outer[i]);
}

} // namespace

void Poly::CollectResults(MeasureResults& r, bool useCache) {
    if (r.request & MeasureResults::kItems)
        AddItems(*this, r);
    if (r.request & MeasureResults::kRows)
        AddRows(*this, r, useCache);
    if (r.request & MeasureResults::kPointRefs)
        AddPointRefs(*this, r);
    Shape::CollectResults(r, useCache);
}

bool Poly::SetPointList(const std::vector<POINT>& edited) {
    if (storedKind() != ObjectKind::Polygon || edited.size() != outer.size())
        return false;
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

bool Poly::SetCoordinate(int i, POINT edited) {
    const int kind = storedKind();
    if ((kind != ObjectKind::Rectangle && kind != ObjectKind::Ellipse) || i < 0 ||
        std::size_t(i) >= outer.size())
        return false;
    POINT& p = outer[std::size_t(i)];
    if (p.x == edited.x && p.y == edited.y)
        return false;
    Invalidate();
    p = edited;
    if (kind == ObjectKind::Rectangle && outer.size() >= 3)
        outer[2] = ProjectOntoPerpendicular(outer[0], outer[1], outer[2]);
    Refit();
    RecalcBounds();
    Invalidate();
    NotifyChanged(false);
    return true;
}

bool Poly::ApplyProperty(const PropertyItem& item) {
    const int kind = storedKind();
    if (ApplyLabelType(item))
        return true;
    if (item.id == 28 && (kind == ObjectKind::MultipointCurve || kind == ObjectKind::MultiSegmentLine))
        return ApplyLabelPosition(item);
    if (ApplyPenProperty(item))
        return true;
    return kind != ObjectKind::PolygonHollowness && ApplyFillProperty(item);
}
