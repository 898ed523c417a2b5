// Rect: measured values in the current unit (areas, lengths, angles, end points, centres, axes,
// eccentricity, mean intensity) and the rows, items and points it reports to the result panes.

#include "measure/objects/rect_shape.h"
#include "measure/objects/rect_shape_roles.h"

#include "measure/objects/mean_intensity.h"
#include "sdk/lngx/lngx.h"

#include <cmath>
#include <numbers>

namespace {

QString Tr(const char* key) {
    return lngx_string(key);
}

} // namespace

// Computes the ends f1 and f2 of a dimension line from the base P1(), P2() and the third point.
// Until that point is set it returns false and leaves both outputs unwritten, so callers must
// check the result before reading them.
bool Rect::DimensionEnds(PointD* f1, PointD* f2) const {
    if (!IsLine3P() || pointCount < 3)
        return false;
    perpendicular_foot(P1(), P2(), third, f1, f2);
    return true;
}

// Closer than float precision counts as on the base.
bool Rect::ThirdOnBase(PointD f1) const {
    // The threshold is 2 to the power -23, about 1.2e-7 pixels. Line3PHit asks this before it
    // divides by the length of the first extension line, which would otherwise be close to zero.
    return std::hypot(f1.x - bounds.left, f1.y - bounds.top) < std::ldexp(1.0, -23);
}

// Returns the number of points stored. The vector is cleared first, so a dimension line without
// its third point yields 0 and an empty vector. At scale 2, bounds from (10, 20) to (30, 60) give
// (5, 10) and (15, 30).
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

// Each side is divided by the scale before multiplying, so the area shrinks with the scale
// squared: 200 by 100 pixels at scale 10 gives 20 * 10 = 200. The corners may be stored in either
// order, hence the absolute values.
bool RectValues::GetArea(double* v) const {
    const Rect& shape = figure();
    const double s = shape.GetUnitScale();
    const double w = std::abs(double(shape.bounds.right) - shape.bounds.left) / s;
    const double h = std::abs(double(shape.bounds.bottom) - shape.bounds.top) / s;
    if (shape.subtype_ == kRectRectangle) {
        *v = w * h;
        return true;
    }
    // w and h are full axes, not radii, which is where the division by 4 comes from.
    if (shape.subtype_ == kRectEllipse) {
        *v = std::abs(w * h * std::numbers::pi / 4);
        return true;
    }
    return false;
}

bool RectValues::GetLength(double* v) const {
    const Rect& shape = figure();
    const double s = shape.GetUnitScale();
    const double dx = std::abs(double(shape.bounds.right) - shape.bounds.left);
    const double dy = std::abs(double(shape.bounds.bottom) - shape.bounds.top);
    if (shape.subtype_ == kRectRectangle) {
        *v = 2 * (dx / s + dy / s);
        return true;
    }
    if (shape.subtype_ == kRectEllipse) {
        // A flat ellipse is its remaining axis traced twice. The formula below would give about
        // 3.998a instead of 4a, and if both axes were zero it would divide by a + b = 0.
        if (shape.bounds.left == shape.bounds.right)
            *v = 2 * dy / s;
        else if (shape.bounds.top == shape.bounds.bottom)
            *v = 2 * dx / s;
        else {
            // Ramanujan's second approximation of the perimeter.
            const double a = dx / (2 * s), b = dy / (2 * s);
            // l lies between 0 for a circle and 1, so the root's argument stays at 1 or more. For
            // a = 3 and b = 1, l is 0.25 and the perimeter about 13.365.
            const double l = ((a - b) / (a + b)) * ((a - b) / (a + b));
            *v = std::numbers::pi * (a + b) * (1 + 3 * l / (10 + std::sqrt(4 - 3 * l)));
        }
        return true;
    }
    // A dimension line is measured from its bounds as well; the third point is not read, so a
    // length exists before that point is set.
    if (shape.IsLine() || shape.IsLine3P()) {
        *v = std::hypot(dx / s, dy / s);
        return true;
    }
    return false;
}

// Works on the unscaled points, because dividing both axes by the same scale leaves the angle
// unchanged.
bool RectValues::GetAngle(double* v) const {
    const Rect& shape = figure();
    if (!shape.IsLine() && !shape.IsLine3P())
        return false;
    *v = LineInclination(shape.P1(), shape.P2());
    return true;
}

// The ends in image pixels; callers divide by the unit scale. It fails just for a dimension line
// that lacks its third point, and gives the corners of the bounds even for an ellipse, so
// HasEndPoints must decide whether those count as end points.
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

// For a dimension line this is the end of the offset line, not the base point P1() that AddRows
// lists.
bool RectValues::GetEndPoint1(PointD* v) const {
    const Rect& shape = figure();
    PointD f1, f2;
    if (!shape.HasEndPoints() || !shape.PixelEnds(&f1, &f2))
        return false;
    const double s = shape.GetUnitScale();
    *v = {f1.x / s, f1.y / s};
    return true;
}

bool RectValues::GetEndPoint2(PointD* v) const {
    const Rect& shape = figure();
    PointD f1, f2;
    if (!shape.HasEndPoints() || !shape.PixelEnds(&f1, &f2))
        return false;
    const double s = shape.GetUnitScale();
    *v = {f2.x / s, f2.y / s};
    return true;
}

// The midpoint of the two ends is the centre of a box or ellipse and the middle of a line. With x
// from 10 to 30 at scale 2 it is 40 / 4 = 10.
bool RectValues::GetCenter(PointD* v) const {
    PointD f1, f2;
    if (!figure().PixelEnds(&f1, &f2))
        return false;
    const double s = figure().GetUnitScale();
    *v = {(f1.x + f2.x) / (2 * s), (f1.y + f2.y) / (2 * s)};
    return true;
}

// a is the horizontal radius and b the vertical one; they are not sorted by size.
bool RectValues::GetRadiusPair(double* a, double* b) const {
    const Rect& shape = figure();
    if (shape.subtype_ != kRectEllipse)
        return false;
    const double s = shape.GetUnitScale();
    *a = std::abs(double(shape.bounds.right) - shape.bounds.left) / (2 * s);
    *b = std::abs(double(shape.bounds.bottom) - shape.bounds.top) / (2 * s);
    return true;
}

bool RectValues::GetWidth(double* v) const {
    const Rect& shape = figure();
    if (shape.subtype_ != kRectRectangle)
        return false;
    *v = std::abs(double(shape.bounds.right) - shape.bounds.left) / shape.GetUnitScale();
    return true;
}

bool RectValues::GetHeight(double* v) const {
    const Rect& shape = figure();
    if (shape.subtype_ != kRectRectangle)
        return false;
    *v = std::abs(double(shape.bounds.bottom) - shape.bounds.top) / shape.GetUnitScale();
    return true;
}

bool RectValues::GetEccentricity(double* v) const {
    const Rect& shape = figure();
    // With either axis zero, one of the quotients below could divide by zero, so a flat ellipse
    // has no eccentricity.
    if (shape.subtype_ != kRectEllipse || shape.bounds.left == shape.bounds.right ||
        shape.bounds.top == shape.bounds.bottom)
        return false;
    const double dx = double(shape.bounds.right) - shape.bounds.left,
                 dy = double(shape.bounds.bottom) - shape.bounds.top;
    double q = (dx * dx) / (dy * dy);
    // Keeps q as the squared ratio of the shorter to the longer axis, so 1 - q cannot be negative.
    // Axes of 50 and 30 give 2500 / 900, swapped to 0.36, and an eccentricity of 0.8.
    if (q > 1)
        q = (dy * dy) / (dx * dx);
    *v = std::sqrt(1 - q);
    return true;
}

bool RectValues::GetMeanIntensity(double* v) const {
    const Rect& shape = figure();
    if (!shape.layer || !shape.layer->Image())
        return false;
    // The bounds are normalised first because they keep the order in which the corners were set.
    if (shape.subtype_ == kRectRectangle)
        return MeanIntensityInRect(*shape.layer->Image(), NormalisedRect(shape.bounds), v);
    if (shape.subtype_ == kRectEllipse)
        return MeanIntensityInEllipse(*shape.layer->Image(), NormalisedRect(shape.bounds), v);
    return false;
}

namespace {

// The property pane's items: name, label type, pen and fill or arrow styles by subtype.
void AddItems(const Rect& s, MeasureResults& r) {
    const MeasureOptions& o = Options();
    const std::uint32_t sub = s.subtype();
    s.Results().AddNameItem(r);
    // An arrow shows its name only, so there is no label type to choose.
    if (sub != kRectArrow)
        s.Results().AddLabelTypeItem(r);
    if (sub == kRectRectangle || sub == kRectEllipse) {
        const KindStyle& style = o.style(sub == kRectRectangle ? StyleGroup::Rectangle : StyleGroup::Ellipse);
        s.Results().AddPenItems(r, style.pen.lopnColor);
        s.Results().AddFillItems(r, style.brushColor);
    } else if (s.IsLine()) {
        r.AddRangeItem(28, s.labelPosition, 0, 1);
        s.Results().AddPenItems(r, o.style(StyleGroup::Line).pen.lopnColor);
        // The limits of both arrow styles match the clamping in Deserialize.
        r.AddRangeItem(6, s.startArrow, 0, 5);
        r.AddRangeItem(7, s.endArrow, 0, 5);
    } else if (sub == kRectArrow) {
        r.AddRangeItem(1, s.pen.lopnWidth.x, 0, 8);
        r.AddColorItem(2, s.pen.lopnColor, o.style(StyleGroup::Arrow).pen.lopnColor);
        r.AddRangeItem(24, s.endArrow, 0, 1);
    } else if (s.IsLine3P()) {
        s.Results().AddPenItems(r, o.style(StyleGroup::Line3P).pen.lopnColor);
        // One item covers both ends: Deserialize sets startArrow and endArrow of a dimension line
        // to the same value, from 0 to 2.
        r.AddRangeItem(25, s.startArrow, 0, 2);
    }
}

// The result rows by subtype; an arrow has none.
void AddRows(Rect& s, MeasureResults& r, bool useCache) {
    if (s.subtype() == kRectRectangle) {
        s.Results().AddWidthRow(r);
        s.Results().AddHeightRow(r);
        s.Results().AddLengthRow(r, Tr("ids_perimeter"));
        s.Results().AddAreaRow(r);
        s.Results().AddMeanIntensityRow(r, useCache);
    } else if (s.subtype() == kRectEllipse) {
        s.Results().AddCenterRow(r, Tr("ids_sheet2"));
        QString axes;
        // The row is kept even when the axes cannot be formatted, with NA in place of the value.
        r.AddRow(Tr("ids_axes"), s.Values().FormatDiameter(&axes) ? axes : QStringLiteral("NA"), 11);
        s.Results().AddLengthRow(r, Tr("ids_perimeter"));
        s.Results().AddAreaRow(r);
        s.Results().AddEccentricityRow(r);
        s.Results().AddMeanIntensityRow(r, useCache);
    } else if (s.IsLine() || s.IsLine3P()) {
        s.Results().AddPixelPointRow(r, Tr("ids_sheet7"), s.P1());
        s.Results().AddPixelPointRow(r, Tr("ids_sheet8"), s.P2());
        s.Results().AddLengthRow(r, Tr("ids_sheet5"));
        s.Results().AddSlopeRow(r, s.bounds.left - s.bounds.right, s.bounds.top - s.bounds.bottom);
        s.Results().AddAngleRows(r);
    }
}

// The named points: both ends, and the third point of a dimension line.
void AddPointRefs(const Rect& s, MeasureResults& r) {
    if (s.IsLine3P()) {
        const QString f = Tr("ids_pointname");
        r.AddPointRef(f.arg(1), s.P1());
        r.AddPointRef(f.arg(2), s.P2());
        // The base points can be reported while the third is still unset.
        if (s.pointCount >= 3)
            r.AddPointRef(f.arg(3), s.third);
    } else {
        r.AddPointRef(Tr("ids_sheet7"), s.P1());
        r.AddPointRef(Tr("ids_sheet8"), s.P2());
    }
}

} // namespace

void RectResults::CollectResults(MeasureResults& r, bool useCache) {
    // The request is a set of flags, so one call may collect several of these parts.
    if (r.request & MeasureResults::kItems)
        AddItems(figure(), r);
    if (r.request & MeasureResults::kRows)
        AddRows(figure(), r, useCache);
    if (r.request & MeasureResults::kPointRefs)
        AddPointRefs(figure(), r);
    // The base class runs last, after the entries of this shape have been added.
    ShapeResults::CollectResults(r, useCache);
}
