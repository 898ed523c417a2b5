// Circle: measured values in the current unit, the mean grey level of discs and rings, the rows,
// items and points it reports to the result panes, typed coordinates and the property pane's edits.

#include "measure/objects/circle_shape.h"
#include "measure/objects/circle_shape_roles.h"

#include "measure/objects/mean_intensity.h"
#include "sdk/lngx/lngx.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

QString Tr(const char* key) {
    return lngx_string(key);
}

// Joins the text for a key and a number with a dot, so the rows of the first and second circle can
// be told apart.
QString Numbered(const char* key, int n) {
    return QStringLiteral("%1.%2").arg(Tr(key)).arg(n);
}

} // namespace

// Both circles are resolved before anything is written, so a failure cannot leave one new area
// beside an old one.
bool CircleValues::GetAreaPair(double* a, double* b) const {
    const Circle& shape = figure();
    CircleFit c1, c2;
    if (!shape.IsTwoCircles() || !shape.GetBothCircles(&c1, &c2))
        return false;
    // Radii are in image coordinates and s is the image length of one current unit, so lengths are
    // divided by s once and areas twice: radius 50 at s = 10 gives pi * 2500 / 100, about 78.5.
    const double s = shape.GetUnitScale();
    *a = kPi * c1.radius * c1.radius / (s * s);
    *b = kPi * c2.radius * c2.radius / (s * s);
    return true;
}

bool CircleValues::GetArea(double* v) const {
    const Circle& shape = figure();
    const double s = shape.GetUnitScale();
    CircleFit c;
    // The variants are compared by their order, so a new one placed before kCircleThreePoints
    // would be measured as a full disc here.
    if (shape.variant_ <= kCircleThreePoints && shape.GetCircle(&c)) {
        *v = kPi * c.radius * c.radius / (s * s);
        return true;
    }
    double rin = 0, rout = 0;
    // Neither radius is assumed to be the larger: 5 inside and 3 outside still give pi * |25 - 9|,
    // about 50.3 at s = 1.
    if (shape.IsAnnulus() && shape.GetInnerRadius(&rin) && shape.GetOuterRadius(&rout)) {
        *v = kPi * std::fabs(rin * rin - rout * rout) / (s * s);
        return true;
    }
    // A pair answers with its first circle alone; GetAreaPair gives both.
    if (shape.IsTwoCircles() && shape.GetFirstCircle(&c)) {
        *v = kPi * c.radius * c.radius / (s * s);
        return true;
    }
    return false;
}

// Gives the curve length of an arc, otherwise a circumference: the inner one for an annulus and
// the first circle's for a pair. GetSecondLength supplies the other one.
bool CircleValues::GetLength(double* v) const {
    const Circle& shape = figure();
    const double s = shape.GetUnitScale();
    CircleFit c;
    ArcSpan span;
    // Arcs are settled first, and a failed fit ends the call, so an arc is never given a full
    // circumference. theta is in radians: radius 100 with theta pi/2 at s = 10 gives about 15.7.
    if (shape.variant_ == kCircleArc) {
        if (!shape.GetArc(&c, &span))
            return false;
        *v = c.radius * span.theta / s;
        return true;
    }
    if (shape.variant_ <= kCircleThreePoints && shape.GetCircle(&c)) {
        *v = 2 * kPi * c.radius / s;
        return true;
    }
    double r = 0;
    if (shape.IsAnnulus() && shape.GetInnerRadius(&r)) {
        *v = 2 * kPi * r / s;
        return true;
    }
    if (shape.IsTwoCircles() && shape.GetFirstCircle(&c)) {
        *v = 2 * kPi * c.radius / s;
        return true;
    }
    return false;
}

bool CircleValues::GetSecondLength(double* v) const {
    const Circle& shape = figure();
    const double s = shape.GetUnitScale();
    double r = 0;
    CircleFit c;
    if (shape.IsAnnulus() && shape.GetOuterRadius(&r)) {
        *v = 2 * kPi * r / s;
        return true;
    }
    // The second circle is asked for by itself, so this can succeed or fail independently of
    // GetLength.
    if (shape.IsTwoCircles() && shape.GetSecondCircle(&c)) {
        *v = 2 * kPi * c.radius / s;
        return true;
    }
    return false;
}

namespace {

// The direction of the line from c2 to c1 in [0, pi), counter-clockwise on the screen.
double CentreLineDirection(PointD c1, PointD c2) {
    const double x = std::atan2(c1.y - c2.y, c1.x - c2.x);
    // Image y grows downward, so the atan2 angle is negated, and positive angles are then turned
    // by pi to stay in range. Swapping the circles changes nothing: offsets (1, 1) and (-1, -1)
    // give pi/4 and -3pi/4, and both end as 3pi/4.
    return x > 0 ? kPi - x : -x;
}

} // namespace

// The result is in radians: the sweep of an arc, or the direction of the line through the two
// centres.
bool CircleValues::GetAngle(double* v) const {
    const Circle& shape = figure();
    CircleFit c, c1, c2;
    ArcSpan span;
    if (shape.variant_ == kCircleArc) {
        if (!shape.GetArc(&c, &span))
            return false;
        *v = span.theta;
        return true;
    }
    if (shape.variant_ == kTwoCirclesCentre) {
        // q[0], the second centre, is read directly below, so all four points must be there first.
        if (shape.pointCount < 4)
            return false;
        // The centres are the placed points themselves, so no fit is needed. Lines along an axis
        // get exact values without going through atan2.
        if (shape.p[0].y == shape.q[0].y)
            *v = 0;
        else if (shape.p[0].x == shape.q[0].x)
            *v = kPi / 2;
        else
            *v = CentreLineDirection(ToPointD(shape.p[0]), ToPointD(shape.q[0]));
        return true;
    }
    if (shape.variant_ == kTwoCirclesThreePoints) {
        if (shape.pointCount != 6 || !shape.GetBothCircles(&c1, &c2))
            return false;
        // Fitted centres are floating point, so only exactly aligned ones are caught here. A
        // nearly horizontal line goes through CentreLineDirection and may come out close to pi
        // instead of 0, which is nearly the same direction.
        if (c1.centre.x == c2.centre.x)
            *v = kPi / 2;
        else if (c1.centre.y == c2.centre.y)
            *v = 0;
        else
            *v = CentreLineDirection(c1.centre, c2.centre);
        return true;
    }
    return false;
}

bool CircleValues::GetEndPoint1(PointD* v) const {
    const Circle& shape = figure();
    const double s = shape.GetUnitScale();
    CircleFit c;
    ArcSpan span;
    if (shape.variant_ == kCircleArc && shape.GetArc(&c, &span)) {
        // An arc ends at p[0] and p[2], and startIsFirst tells which of them it starts from.
        // GetEndPoint2 makes the opposite choice, so the two must be changed together.
        const POINT e = span.startIsFirst ? shape.p[0] : shape.p[2];
        *v = {e.x / s, e.y / s};
        return true;
    }
    // Two points are enough for the first centre, so it can be reported before the second circle
    // has its points.
    if (shape.variant_ == kTwoCirclesCentre && shape.pointCount >= 2) {
        *v = {shape.p[0].x / s, shape.p[0].y / s};
        return true;
    }
    if (shape.variant_ == kTwoCirclesThreePoints && shape.pointCount >= 3 && shape.GetFirstCircle(&c)) {
        *v = {c.centre.x / s, c.centre.y / s};
        return true;
    }
    return false;
}

bool CircleValues::GetEndPoint2(PointD* v) const {
    const Circle& shape = figure();
    const double s = shape.GetUnitScale();
    CircleFit c;
    ArcSpan span;
    if (shape.variant_ == kCircleArc && shape.GetArc(&c, &span)) {
        const POINT e = span.startIsFirst ? shape.p[2] : shape.p[0];
        *v = {e.x / s, e.y / s};
        return true;
    }
    // The second centre waits for all four points, unlike the first.
    if (shape.variant_ == kTwoCirclesCentre && shape.pointCount >= 4) {
        *v = {shape.q[0].x / s, shape.q[0].y / s};
        return true;
    }
    if (shape.variant_ == kTwoCirclesThreePoints && shape.pointCount >= 6 && shape.GetSecondCircle(&c)) {
        *v = {c.centre.x / s, c.centre.y / s};
        return true;
    }
    return false;
}

bool CircleValues::GetCenter(PointD* v) const {
    const Circle& shape = figure();
    const double s = shape.GetUnitScale();
    CircleFit c;
    PointD centre;
    // The range reaches kCircleArc here but stops at kCircleThreePoints in GetArea: an arc has a
    // centre and a radius, yet no area is reported for it.
    if (shape.variant_ <= kCircleArc && shape.GetCircle(&c)) {
        *v = {c.centre.x / s, c.centre.y / s};
        return true;
    }
    if (shape.IsAnnulus() && shape.GetAnnulusCenter(&centre)) {
        *v = {centre.x / s, centre.y / s};
        return true;
    }
    // Pairs have no branch above; GetCenterPair serves them.
    return false;
}

bool CircleValues::GetCenterPair(PointD* a, PointD* b) const {
    const Circle& shape = figure();
    CircleFit c1, c2;
    if (!shape.IsTwoCircles() || !shape.GetBothCircles(&c1, &c2))
        return false;
    const double s = shape.GetUnitScale();
    *a = {c1.centre.x / s, c1.centre.y / s};
    *b = {c2.centre.x / s, c2.centre.y / s};
    return true;
}

// For an annulus or a pair this is the radius of the same circle that GetLength measures, the
// inner or the first.
bool CircleValues::GetRadius(double* v) const {
    const Circle& shape = figure();
    const double s = shape.GetUnitScale();
    CircleFit c;
    double r = 0;
    if (shape.variant_ <= kCircleArc && shape.GetCircle(&c)) {
        *v = c.radius / s;
        return true;
    }
    if (shape.IsAnnulus() && shape.GetInnerRadius(&r)) {
        *v = r / s;
        return true;
    }
    if (shape.IsTwoCircles() && shape.GetFirstCircle(&c)) {
        *v = c.radius / s;
        return true;
    }
    return false;
}

bool CircleValues::GetRadiusPair(double* a, double* b) const {
    const Circle& shape = figure();
    const double s = shape.GetUnitScale();
    double rin = 0, rout = 0;
    CircleFit c1, c2;
    // The radii go into locals first, so a missing outer radius leaves the caller's values
    // untouched.
    if (shape.IsAnnulus() && shape.GetInnerRadius(&rin) && shape.GetOuterRadius(&rout)) {
        *a = rin / s;
        *b = rout / s;
        return true;
    }
    if (shape.IsTwoCircles() && shape.GetBothCircles(&c1, &c2)) {
        *a = c1.radius / s;
        *b = c2.radius / s;
        return true;
    }
    return false;
}

bool CircleValues::GetDistance(double* v) const {
    const Circle& shape = figure();
    CircleFit c1, c2;
    // The two variants are named instead of asking IsTwoCircles, which limits the distance to
    // exactly these. Centres 30 and 40 apart along the axes give 50 in the image, or 5 at s = 10.
    if ((shape.variant_ != kTwoCirclesCentre && shape.variant_ != kTwoCirclesThreePoints) ||
        !shape.GetBothCircles(&c1, &c2))
        return false;
    *v = std::hypot(c1.centre.x - c2.centre.x, c1.centre.y - c2.centre.y) / shape.GetUnitScale();
    return true;
}

// ---- mean intensity ----

bool CircleValues::GetMeanIntensity(double* v) const {
    const Circle& shape = figure();
    // The layer is tested before its image is asked for, and an unfinished figure gives no mean.
    if (!shape.complete || !shape.layer || !shape.layer->Image())
        return false;
    const PackedDib& image = *shape.layer->Image();
    CircleFit c;
    // A disc is passed as a ring with inner radius 0. Centre and radii stay in image coordinates,
    // not divided by the unit scale, because they select pixels.
    if (shape.variant_ <= kCircleThreePoints && shape.GetCircle(&c))
        return MeanIntensityInRing(image, c.centre, 0, c.radius, v);
    if ((shape.variant_ == kTwoCirclesCentre || shape.variant_ == kTwoCirclesThreePoints) &&
        shape.GetFirstCircle(&c))
        return MeanIntensityInRing(image, c.centre, 0, c.radius, v);
    PointD centre;
    double rin = 0, rout = 0;
    // The radii are sorted before the call, so the ring is the same whichever of the two circles
    // is larger.
    if (shape.IsAnnulus() && shape.GetAnnulusCenter(&centre) && shape.GetInnerRadius(&rin) &&
        shape.GetOuterRadius(&rout))
        return MeanIntensityInRing(image, centre, std::min(rin, rout), std::max(rin, rout), v);
    return false;
}

bool CircleValues::GetSecondMeanIntensity(double* v) const {
    const Circle& shape = figure();
    if (!shape.complete || !shape.layer || !shape.layer->Image())
        return false;
    CircleFit c;
    // Only the second circle of a pair is measured here; an annulus has one mean for its whole
    // ring, given by GetMeanIntensity.
    if ((shape.variant_ == kTwoCirclesCentre || shape.variant_ == kTwoCirclesThreePoints) &&
        shape.GetSecondCircle(&c))
        return MeanIntensityInRing(*shape.layer->Image(), c.centre, 0, c.radius, v);
    return false;
}

// ---- results ----

namespace {

void AddItems(const Circle& s, MeasureResults& r) {
    // Plain circles keep this group through the default case; the other variants have style groups
    // of their own.
    StyleGroup g = StyleGroup::Circle;
    switch (s.variant()) {
    case kCircleArc:
        g = StyleGroup::Arc;
        break;
    case kAnnulusCentre:
    case kAnnulusThreePoints:
        g = StyleGroup::Annulus;
        break;
    case kTwoCirclesCentre:
    case kTwoCirclesThreePoints:
        g = StyleGroup::TwoCircle;
        break;
    case kCircleHollowness:
        g = StyleGroup::CircleHollowness;
        break;
    default:
        break;
    }
    const KindStyle& style = Options().style(g);
    s.Results().AddNameItem(r);
    s.Results().AddLabelTypeItem(r);
    s.Results().AddPenItems(r, style.pen.lopnColor);
    // Arcs and hollowness figures offer no fill items. ApplyProperty refuses fill edits for the
    // same two variants, so both conditions must stay alike.
    if (s.variant() != kCircleArc && s.variant() != kCircleHollowness)
        s.Results().AddFillItems(r, style.brushColor);
}

void AddPointRefs(const Circle& s, MeasureResults& r) {
    const QString f = Tr("ids_pointname");
    switch (s.variant()) {
    case kCircleCentre:
        r.AddPointRef(Tr("ids_center"), s.p[0]);
        r.AddPointRef(Tr("ids_point"), s.p[1]);
        return;
    case kCircleTwoPoints:
        r.AddPointRef(f.arg(1), s.p[0]);
        r.AddPointRef(f.arg(2), s.p[1]);
        return;
    case kAnnulusCentre:
        if (s.pointCount >= 1)
            r.AddPointRef(Tr("ids_center"), s.p[0]);
        // p[0] is already listed as the centre, so numbering starts with p[1]: three points give
        // the centre, 1 and 2. The pointCount bound keeps out points not yet placed.
        for (int k = 1; k < s.pointCount && k < 3; ++k)
            r.AddPointRef(f.arg(k), s.p[k]);
        return;
    default:
        // Uses the same slot numbering as SetCoordinate, with names counted from 1.
        for (int k = 0; k < s.pointCount; ++k)
            r.AddPointRef(f.arg(k + 1), s.Slot(k));
        return;
    }
}

// Lists each quantity for circle 1, circle 2 and, where there is one, their average. Single values
// that cannot be had show NA, while average rows are left out unless both radii are known.
void AddTwoCircleRows(Circle& s, MeasureResults& r, bool useCache) {
    QString t;
    double r1 = 0, r2 = 0;
    const bool both = s.Values().GetRadiusPair(&r1, &r2);
    // v must stay a reference: the Format call that fills t and the passing of t are arguments of
    // one call, in no fixed order. A copy could be taken before t is filled.
    auto orNA = [](bool ok, const QString& v) { return ok ? v : QStringLiteral("NA"); };
    auto avg = [&](double v, int kind) {
        if (both)
            r.AddRow(Tr("ids_avg"), FormatSingle(v), kind);
    };
    // For pairs the end point getters return the centres, which is why they feed the centre rows.
    r.AddRow(Numbered("ids_center", 1), orNA(s.Values().FormatEndPoint1(&t), t), 6);
    r.AddRow(Numbered("ids_center", 2), orNA(s.Values().FormatEndPoint2(&t), t), 6);
    r.AddRow(Numbered("ids_sheet3", 1), orNA(s.Values().FormatFirstDiameter(&t), t), 8);
    r.AddRow(Numbered("ids_sheet3", 2), orNA(s.Values().FormatSecondDiameter(&t), t), 8);
    // The mean diameter (2 * r1 + 2 * r2) / 2 reduces to r1 + r2: radii 3 and 5 give 8. The radii
    // are already in the current unit.
    avg(r1 + r2, 20);
    r.AddRow(Numbered("ids_radius", 1), orNA(s.Values().FormatFirstRadius(&t), t), 7);
    r.AddRow(Numbered("ids_radius", 2), orNA(s.Values().FormatSecondRadius(&t), t), 7);
    avg((r1 + r2) / 2, 21);
    double v = 0;
    r.AddRow(Numbered("ids_perimeter", 1), s.Values().GetLength(&v) ? FormatSingle(v) : QStringLiteral("NA"),
             0);
    r.AddRow(Numbered("ids_perimeter", 2),
             s.Values().GetSecondLength(&v) ? FormatSingle(v) : QStringLiteral("NA"), 0);
    // The mean of 2 * pi * r1 and 2 * pi * r2, reduced in the same way.
    avg(kPi * (r1 + r2), 17);
    r.AddRow(Numbered("ids_sheet4", 1), orNA(s.Values().FormatFirstArea(&t), t), 1);
    r.AddRow(Numbered("ids_sheet4", 2), orNA(s.Values().FormatSecondArea(&t), t), 1);
    // Averages the areas, not the radii: 3 and 5 give 17 * pi, where the mean radius 4 would give
    // 16 * pi.
    avg(kPi * (r1 * r1 + r2 * r2) / 2, 19);
    s.Results().AddDistanceRow(r);
    if (s.variant() == kTwoCirclesThreePoints) {
        CircleFit c1, c2;
        if (s.GetBothCircles(&c1, &c2)) {
            // The unit scale cancels out in a slope, so image coordinates serve. The minus below
            // makes a line rising to the right positive: centres (0, 40) and (80, 0) give -(40) /
            // -80 = 0.5.
            const double dx = c1.centre.x - c2.centre.x;
            // Centres on one vertical have no finite slope.
            r.AddRow(Tr("ids_slope"),
                     dx == 0 ? QStringLiteral("NA") : FormatSingle(-(c1.centre.y - c2.centre.y) / dx), 3);
            s.Results().AddAngleRows(r);
        } else {
            // Without both fits the slope and angle rows remain, marked NA.
            r.AddRow(Tr("ids_slope"), QStringLiteral("NA"), 3);
            r.AddRow(Tr("ids_angle"), QStringLiteral("NA"), 2);
        }
    } else if (s.pointCount == 4) {
        s.Results().AddSlopeRow(r, s.p[0].x - s.q[0].x, s.p[0].y - s.q[0].y);
        s.Results().AddAngleRows(r);
    }
    s.Results().AddMeanIntensityRow(r, useCache);
}

// Gives diameters, radii and areas of both circles and then the hollowness, without the perimeter,
// average and distance rows of a pair.
void AddHollownessRows(Circle& s, MeasureResults& r) {
    QString t;
    auto orNA = [](bool ok, const QString& v) { return ok ? v : QStringLiteral("NA"); };
    r.AddRow(Numbered("ids_sheet3", 1), orNA(s.Values().FormatFirstDiameter(&t), t), 8);
    r.AddRow(Numbered("ids_sheet3", 2), orNA(s.Values().FormatSecondDiameter(&t), t), 8);
    r.AddRow(Numbered("ids_radius", 1), orNA(s.Values().FormatFirstRadius(&t), t), 7);
    r.AddRow(Numbered("ids_radius", 2), orNA(s.Values().FormatSecondRadius(&t), t), 7);
    r.AddRow(Numbered("ids_sheet4", 1), orNA(s.Values().FormatFirstArea(&t), t), 1);
    r.AddRow(Numbered("ids_sheet4", 2), orNA(s.Values().FormatSecondArea(&t), t), 1);
    s.Results().AddHollownessRow(r);
}

void AddRows(Circle& s, MeasureResults& r, bool useCache) {
    switch (s.variant()) {
    case kCircleArc:
        s.Results().AddCenterRow(r, Tr("ids_center"));
        s.Results().AddDiameterRow(r);
        s.Results().AddRadiusRow(r);
        // GetLength returns the curve length for an arc, hence a different label from the
        // perimeter used below.
        s.Results().AddLengthRow(r, Tr("ids_arclength"));
        s.Results().AddAngleRows(r);
        return;
    case kTwoCirclesCentre:
    case kTwoCirclesThreePoints:
        AddTwoCircleRows(s, r, useCache);
        return;
    case kCircleHollowness:
        AddHollownessRows(s, r);
        return;
    default:
        s.Results().AddCenterRow(r, Tr("ids_center"));
        s.Results().AddDiameterRow(r);
        s.Results().AddRadiusRow(r);
        s.Results().AddLengthRow(r, Tr("ids_perimeter"));
        s.Results().AddAreaRow(r);
        s.Results().AddMeanIntensityRow(r, useCache);
        return;
    }
}

} // namespace

// r.request is a bit mask, so one call may gather items, point references and rows together or
// just one of them.
void CircleResults::CollectResults(MeasureResults& r, bool useCache) {
    if (r.request & MeasureResults::kItems)
        AddItems(figure(), r);
    if (r.request & MeasureResults::kPointRefs)
        AddPointRefs(figure(), r);
    if (r.request & MeasureResults::kRows)
        AddRows(figure(), r, useCache);
    // Runs whatever the request holds, and last, so anything the base adds comes after the
    // circle's own entries.
    ShapeResults::CollectResults(r, useCache);
}

bool CircleEditing::SetCoordinate(int i, POINT edited) {
    Circle& shape = figure();
    // These two variants are defined by exactly two points; the others accept an index up to the
    // points placed so far.
    const int limit =
        (shape.variant_ == kCircleCentre || shape.variant_ == kCircleTwoPoints) ? 2 : shape.pointCount;
    if (i < 0 || i >= limit)
        return false;
    POINT& target = shape.Slot(i);
    // An unchanged point returns false before any repaint or change notice is sent.
    if (target.x == edited.x && target.y == edited.y)
        return false;
    // Invalidated before and after the assignment, so that both the old and the new outline are
    // repainted. target refers into the shape, so assigning to it moves the point.
    shape.Invalidate();
    target = edited;
    shape.Invalidate();
    shape.NotifyChanged(false);
    return true;
}

bool CircleResults::ApplyProperty(const PropertyItem& item) {
    // The first helper to accept the item ends the search; fill is tried last and only for
    // variants that offer it.
    if (ApplyLabelType(item) || ApplyPenProperty(item))
        return true;
    return figure().variant_ != kCircleArc && figure().variant_ != kCircleHollowness &&
           ApplyFillProperty(item);
}
