// Rect: measured values in the current unit (areas, lengths, angles, end points, centres, axes,
// eccentricity, mean intensity) and the rows, items and points it reports to the result panes.

#include "measure/objects/rect_shape.h"

#include "measure/objects/mean_intensity.h"
#include "sdk/lngx/lngx.h"

#include <cmath>
#include <numbers>

namespace {

QString Tr(const char* key) {
    return lngx_string(key);
}

} // namespace

bool Rect::DimensionEnds(PointD* f1, PointD* f2) const {
    if (!IsLine3P() || pointCount < 3)
        return false;
    perpendicular_foot(P1(), P2(), third, f1, f2);
    return true;
}

// Closer than float precision counts as on the base.
bool Rect::ThirdOnBase(PointD f1) const {
    return std::hypot(f1.x - bounds.left, f1.y - bounds.top) < std::ldexp(1.0, -23);
}

int Rect::GetCalibratedPoints(std::vector<PointD>* out) const {
    const double s = GetUnitScale();
    out->clear();
    if (IsLine3P()) {
        PointD f1, f2;
        if (!DimensionEnds(&f1, &f2))
            return 0;
        *out = {{f1.x / s, f1.y / s}, {f2.x / s, f2.y / s}};
        return 2;
    }
    *out = {{bounds.left / s, bounds.top / s}, {bounds.right / s, bounds.bottom / s}};
    return 2;
}

bool Rect::GetArea(double* v) const {
    const double s = GetUnitScale();
    const double w = std::abs(double(bounds.right) - bounds.left) / s;
    const double h = std::abs(double(bounds.bottom) - bounds.top) / s;
    if (subtype_ == kRectRectangle) {
        *v = w * h;
        return true;
    }
    if (subtype_ == kRectEllipse) {
        *v = std::abs(w * h * std::numbers::pi / 4);
        return true;
    }
    return false;
}

bool Rect::GetLength(double* v) const {
    const double s = GetUnitScale();
    const double dx = std::abs(double(bounds.right) - bounds.left);
    const double dy = std::abs(double(bounds.bottom) - bounds.top);
    if (subtype_ == kRectRectangle) {
        *v = 2 * (dx / s + dy / s);
        return true;
    }
    if (subtype_ == kRectEllipse) {
        if (bounds.left == bounds.right)
            *v = 2 * dy / s;
        else if (bounds.top == bounds.bottom)
            *v = 2 * dx / s;
        else {
            // Ramanujan's second approximation of the perimeter.
            const double a = dx / (2 * s), b = dy / (2 * s);
            const double l = ((a - b) / (a + b)) * ((a - b) / (a + b));
            *v = std::numbers::pi * (a + b) * (1 + 3 * l / (10 + std::sqrt(4 - 3 * l)));
        }
        return true;
    }
    if (IsLine() || IsLine3P()) {
        *v = std::hypot(dx / s, dy / s);
        return true;
    }
    return false;
}

bool Rect::GetAngle(double* v) const {
    if (!IsLine() && !IsLine3P())
        return false;
    *v = LineInclination(P1(), P2());
    return true;
}

bool Rect::PixelEnds(PointD* first, PointD* second) const {
    if (IsLine3P())
        return DimensionEnds(first, second);
    *first = {double(bounds.left), double(bounds.top)};
    *second = {double(bounds.right), double(bounds.bottom)};
    return true;
}

bool Rect::HasEndPoints() const {
    return IsLine3P() || IsLine() || subtype_ == kRectRectangle || subtype_ == kRectArrow;
}

bool Rect::GetEndPoint1(PointD* v) const {
    PointD f1, f2;
    if (!HasEndPoints() || !PixelEnds(&f1, &f2))
        return false;
    const double s = GetUnitScale();
    *v = {f1.x / s, f1.y / s};
    return true;
}

bool Rect::GetEndPoint2(PointD* v) const {
    PointD f1, f2;
    if (!HasEndPoints() || !PixelEnds(&f1, &f2))
        return false;
    const double s = GetUnitScale();
    *v = {f2.x / s, f2.y / s};
    return true;
}

bool Rect::GetCenter(PointD* v) const {
    PointD f1, f2;
    if (!PixelEnds(&f1, &f2))
        return false;
    const double s = GetUnitScale();
    *v = {(f1.x + f2.x) / (2 * s), (f1.y + f2.y) / (2 * s)};
    return true;
}

bool Rect::GetRadiusPair(double* a, double* b) const {
    if (subtype_ != kRectEllipse)
        return false;
    const double s = GetUnitScale();
    *a = std::abs(double(bounds.right) - bounds.left) / (2 * s);
    *b = std::abs(double(bounds.bottom) - bounds.top) / (2 * s);
    return true;
}

bool Rect::GetWidth(double* v) const {
    if (subtype_ != kRectRectangle)
        return false;
    *v = std::abs(double(bounds.right) - bounds.left) / GetUnitScale();
    return true;
}

bool Rect::GetHeight(double* v) const {
    if (subtype_ != kRectRectangle)
        return false;
    *v = std::abs(double(bounds.bottom) - bounds.top) / GetUnitScale();
    return true;
}

bool Rect::GetEccentricity(double* v) const {
    if (subtype_ != kRectEllipse || bounds.left == bounds.right || bounds.top == bounds.bottom)
        return false;
    const double dx = double(bounds.right) - bounds.left, dy = double(bounds.bottom) - bounds.top;
    double q = (dx * dx) / (dy * dy);
    if (q > 1)
        q = (dy * dy) / (dx * dx);
    *v = std::sqrt(1 - q);
    return true;
}

bool Rect::GetMeanIntensity(double* v) const {
    if (!layer || !layer->Image())
        return false;
    if (subtype_ == kRectRectangle)
        return MeanIntensityInRect(*layer->Image(), NormalisedRect(bounds), v);
    if (subtype_ == kRectEllipse)
        return MeanIntensityInEllipse(*layer->Image(), NormalisedRect(bounds), v);
    return false;
}

namespace {

// The property pane's items: name, label type, pen and fill or arrow styles by subtype.
void AddItems(const Rect& s, MeasureResults& r) {
    const MeasureOptions& o = Options();
    const std::uint32_t sub = s.subtype();
    s.AddNameItem(r);
    if (sub != kRectArrow)
        s.AddLabelTypeItem(r);
    if (sub == kRectRectangle || sub == kRectEllipse) {
        const KindStyle& style = o.style(sub == kRectRectangle ? StyleGroup::Rectangle : StyleGroup::Ellipse);
        s.AddPenItems(r, style.pen.lopnColor);
        s.AddFillItems(r, style.brushColor);
    } else if (s.IsLine()) {
        r.AddRangeItem(28, s.labelPosition, 0, 1);
        s.AddPenItems(r, o.style(StyleGroup::Line).pen.lopnColor);
        r.AddRangeItem(6, s.startArrow, 0, 5);
        r.AddRangeItem(7, s.endArrow, 0, 5);
    } else if (sub == kRectArrow) {
        r.AddRangeItem(1, s.pen.lopnWidth.x, 0, 8);
        r.AddColorItem(2, s.pen.lopnColor, o.style(StyleGroup::Arrow).pen.lopnColor);
        r.AddRangeItem(24, s.endArrow, 0, 1);
    } else if (s.IsLine3P()) {
        s.AddPenItems(r, o.style(StyleGroup::Line3P).pen.lopnColor);
        r.AddRangeItem(25, s.startArrow, 0, 2);
    }
}

// The result rows by subtype; an arrow has none.
void AddRows(Rect& s, MeasureResults& r, bool useCache) {
    if (s.subtype() == kRectRectangle) {
        s.AddWidthRow(r);
        s.AddHeightRow(r);
        s.AddLengthRow(r, Tr("ids_perimeter"));
        s.AddAreaRow(r);
        s.AddMeanIntensityRow(r, useCache);
    } else if (s.subtype() == kRectEllipse) {
        s.AddCenterRow(r, Tr("ids_sheet2"));
        QString axes;
        r.AddRow(Tr("ids_axes"), s.FormatDiameter(&axes) ? axes : QStringLiteral("NA"), 11);
        s.AddLengthRow(r, Tr("ids_perimeter"));
        s.AddAreaRow(r);
        s.AddEccentricityRow(r);
        s.AddMeanIntensityRow(r, useCache);
    } else if (s.IsLine() || s.IsLine3P()) {
        s.AddPixelPointRow(r, Tr("ids_sheet7"), s.P1());
        s.AddPixelPointRow(r, Tr("ids_sheet8"), s.P2());
        s.AddLengthRow(r, Tr("ids_sheet5"));
        s.AddSlopeRow(r, s.bounds.left - s.bounds.right, s.bounds.top - s.bounds.bottom);
        s.AddAngleRows(r);
    }
}

// The named points: both ends, and the third point of a dimension line.
void AddPointRefs(const Rect& s, MeasureResults& r) {
    if (s.IsLine3P()) {
        const QString f = Tr("ids_pointname");
        r.AddPointRef(f.arg(1), s.P1());
        r.AddPointRef(f.arg(2), s.P2());
        if (s.pointCount >= 3)
            r.AddPointRef(f.arg(3), s.third);
    } else {
        r.AddPointRef(Tr("ids_sheet7"), s.P1());
        r.AddPointRef(Tr("ids_sheet8"), s.P2());
    }
}

} // namespace

void Rect::CollectResults(MeasureResults& r, bool useCache) {
    if (r.request & MeasureResults::kItems)
        AddItems(*this, r);
    if (r.request & MeasureResults::kRows)
        AddRows(*this, r, useCache);
    if (r.request & MeasureResults::kPointRefs)
        AddPointRefs(*this, r);
    Shape::CollectResults(r, useCache);
}
