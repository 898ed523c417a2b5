// ShapeValues: measured values as text: the statistics of segments and vertex angles, the formatters of
// each value in the current unit, and the text of a measurement-table column.

#include "measure/objects/shape.h"

#include "measure/objects/object_kind.h"
#include "measure/objects/units.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The segment lengths the object reports; those it cannot compute are left out.
std::vector<double> SegmentLengths(const ShapeValues& s) {
    // Skipped segments close the gap, so a position in the result is not a segment index. With
    // three segments of which the second fails, the result holds the first and third, and the
    // statistics work on two values rather than three with a zero among them.
    std::vector<double> values;
    const int count = s.GetSegmentCount();
    for (int i = 0; i < count; ++i)
        if (double x = 0; s.GetSegmentLength(i, &x))
            values.push_back(x);
    return values;
}

// Works as SegmentLengths does, for angles. The values are as the figure reports them, before the
// factor of the chosen angle unit, which the formatters apply at the very end.
std::vector<double> VertexAngles(const ShapeValues& s) {
    std::vector<double> values;
    const int count = s.GetVertexAngleCount();
    for (int i = 0; i < count; ++i)
        if (double x = 0; s.GetVertexAngle(i, &x))
            values.push_back(x);
    return values;
}

} // namespace

// Depends on the virtual GetSegmentCount and GetSegmentLength, so a figure that overrides those
// two gets this mean and the deviation below without overriding either.
bool ShapeValues::GetMeanSegmentLength(double* v) const {
    return MeanOf(SegmentLengths(*this), v);
}

bool ShapeValues::GetMeanVertexAngle(double* v) const {
    return MeanOf(VertexAngles(*this), v);
}

// The lengths are gathered anew on each call and nothing is kept, so the result follows the
// figure's geometry without any reset.
bool ShapeValues::GetSegmentLengthDeviation(double* v) const {
    return SampleDeviationOf(SegmentLengths(*this), v);
}

bool ShapeValues::GetVertexAngleDeviation(double* v) const {
    return SampleDeviationOf(VertexAngles(*this), v);
}

// ---- value texts ----

namespace {

// Returns true so that a formatter can store its text and report success in a single return
// expression.
bool Put(QString* t, const QString& s) {
    *t = s;
    return true;
}

// Clears the text as well as failing, so a caller that reuses one string for several values does
// not show the previous one again.
bool None(QString* t) {
    t->clear();
    return false;
}

// Ratios of a zero value give no text rather than "inf" or "nan".
bool PutRatio(QString* t, double v) {
    // In floating point 0 / 0 is NaN and 5.0 / 0 is infinity; both are caught here, so the ratio
    // formatters need no test of their own for a zero divisor.
    return std::isfinite(v) ? Put(t, FormatSingle(v)) : None(t);
}

} // namespace

bool ShapeValues::FormatPairOrSingle(bool hasPair, double a, double b, bool hasSingle, double single,
                                     QString* t) const {
    // The pair takes precedence. Callers pass their numbers even when the flag beside them is
    // false, and those numbers are then ignored.
    if (hasPair)
        return Put(t, FormatPair(a, b));
    if (hasSingle)
        return Put(t, FormatSingle(single));
    return None(t);
}

bool ShapeValues::FormatArea(QString* t) const {
    double a = 0, b = 0, s = 0;
    const bool pair = GetAreaPair(&a, &b);
    // The single area is asked for only when there is no pair, which spares a figure with two
    // areas a second measurement.
    const bool single = !pair && GetArea(&s);
    return FormatPairOrSingle(pair, a, b, single, s, t);
}

bool ShapeValues::FormatFirstArea(QString* t) const {
    double a = 0, b = 0;
    // A figure with one area lets that area stand as its first: when the pair fails, GetArea fills
    // the same variable. FormatSecondArea has no such fallback, so it stays empty for that figure.
    if (GetAreaPair(&a, &b) || GetArea(&a))
        return Put(t, FormatSingle(a));
    return None(t);
}

bool ShapeValues::FormatSecondArea(QString* t) const {
    double a = 0, b = 0;
    if (GetAreaPair(&a, &b))
        return Put(t, FormatSingle(b));
    return None(t);
}

bool ShapeValues::FormatLength(QString* t) const {
    double a = 0, b = 0;
    // The first length is required. A figure that reported only a second one would get no text.
    if (!GetLength(&a))
        return None(t);
    if (GetSecondLength(&b))
        return Put(t, FormatPair(a, b));
    return Put(t, FormatSingle(a));
}

bool ShapeValues::FormatAngle(QString* t) const {
    // The getters' values are multiplied by this factor only here, so a caller that reads GetAngle
    // directly must apply it itself.
    const double f = AngleUnitFactor(CurrentAngleUnit());
    double a = 0, b = 0;
    if (!GetAngle(&a))
        return None(t);
    if (GetSecondAngle(&b))
        return Put(t, FormatPair(a * f, b * f));
    return Put(t, FormatSingle(a * f));
}

bool ShapeValues::FormatEndPoint1(QString* t) const {
    PointD p;
    return GetEndPoint1(&p) ? Put(t, FormatPoint(p.x, p.y)) : None(t);
}

bool ShapeValues::FormatEndPoint2(QString* t) const {
    PointD p;
    return GetEndPoint2(&p) ? Put(t, FormatPoint(p.x, p.y)) : None(t);
}

bool ShapeValues::FormatCenter(QString* t) const {
    PointD p;
    return GetCenter(&p) ? Put(t, FormatPoint(p.x, p.y)) : None(t);
}

bool ShapeValues::FormatRadius(QString* t) const {
    double a = 0, b = 0, s = 0;
    const bool pair = GetRadiusPair(&a, &b);
    const bool single = !pair && GetRadius(&s);
    return FormatPairOrSingle(pair, a, b, single, s, t);
}

bool ShapeValues::FormatDiameter(QString* t) const {
    double a = 0, b = 0, s = 0;
    const bool pair = GetRadiusPair(&a, &b);
    const bool single = !pair && GetRadius(&s);
    // Diameters have no getter of their own; they are the radii doubled, so a radius of 1.5 shows
    // as a diameter of 3. The values that were not measured are still zero here, and their flags
    // keep them out of the text.
    return FormatPairOrSingle(pair, 2 * a, 2 * b, single, 2 * s, t);
}

bool ShapeValues::FormatFirstRadius(QString* t) const {
    double a = 0, b = 0;
    // As with areas, a lone radius counts as the first one and the second stays empty.
    if (GetRadiusPair(&a, &b) || GetRadius(&a))
        return Put(t, FormatSingle(a));
    return None(t);
}

bool ShapeValues::FormatSecondRadius(QString* t) const {
    double a = 0, b = 0;
    return GetRadiusPair(&a, &b) ? Put(t, FormatSingle(b)) : None(t);
}

bool ShapeValues::FormatFirstDiameter(QString* t) const {
    double a = 0, b = 0;
    if (GetRadiusPair(&a, &b) || GetRadius(&a))
        return Put(t, FormatSingle(2 * a));
    return None(t);
}

bool ShapeValues::FormatSecondDiameter(QString* t) const {
    double a = 0, b = 0;
    return GetRadiusPair(&a, &b) ? Put(t, FormatSingle(2 * b)) : None(t);
}

bool ShapeValues::FormatDistance(QString* t) const {
    double v = 0;
    return GetDistance(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool ShapeValues::FormatWidth(QString* t) const {
    double v = 0;
    return GetWidth(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool ShapeValues::FormatHeight(QString* t) const {
    double v = 0;
    return GetHeight(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool ShapeValues::FormatEccentricity(QString* t) const {
    double v = 0;
    return GetEccentricity(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool ShapeValues::FormatMeanSegmentLength(QString* t) const {
    double v = 0;
    return GetMeanSegmentLength(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool ShapeValues::FormatMeanVertexAngle(QString* t) const {
    double v = 0;
    return GetMeanVertexAngle(&v) ? Put(t, FormatSingle(v * AngleUnitFactor(CurrentAngleUnit()))) : None(t);
}

bool ShapeValues::FormatLengthDeviation(QString* t) const {
    double v = 0;
    return GetSegmentLengthDeviation(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool ShapeValues::FormatAngleDeviation(QString* t) const {
    double v = 0;
    // A deviation scales with its values, so converting the result equals converting each angle
    // first. That holds only because the unit change is a plain factor with no offset.
    return GetVertexAngleDeviation(&v) ? Put(t, FormatSingle(v * AngleUnitFactor(CurrentAngleUnit())))
                                       : None(t);
}

bool ShapeValues::FormatHollowness(QString* t) const {
    const int k = figure().GetObjectKind();
    double a = 0, b = 0;
    // The kind is tested first, so figures of other kinds are turned away without having their
    // areas measured.
    if ((k != ObjectKind::CircleHollowness && k != ObjectKind::PolygonHollowness) || !GetAreaPair(&a, &b))
        return None(t);
    // Smaller over larger, in percent, so the order in which the figure reports its areas does not
    // matter: 25 and 100 give 25 either way. Two zero areas give NaN and therefore no text.
    return PutRatio(t, std::min(a, b) * 100 / std::max(a, b));
}

bool ShapeValues::FormatProfileDegree(QString* t) const {
    double a = 0, b = 0;
    if (figure().GetObjectKind() != ObjectKind::ProfileDegree || !GetLength(&a) || !GetSecondLength(&b))
        return None(t);
    // The difference as a percentage of the longer length: 8 and 10 give 2 * 100 / 10 = 20, and
    // equal lengths give 0.
    return PutRatio(t, (std::max(a, b) - std::min(a, b)) * 100 / std::max(a, b));
}

bool ShapeValues::FormatFlatnessRatio(QString* t) const {
    double a = 0, b = 0;
    if (figure().GetObjectKind() != ObjectKind::FlatnessRatio || !GetLength(&a) || !GetSecondLength(&b))
        return None(t);
    // Unlike the two ratios above, this one depends on order and is not a percentage: lengths 5
    // and 2 give 2.5, while 2 and 5 give 0.4.
    return PutRatio(t, a / b);
}

bool ShapeValues::FormatEdgeCount(QString* t) const {
    // The kind alone decides whether there is a text; a polygon that reports no segments shows "0"
    // and still returns true.
    if (figure().GetObjectKind() != ObjectKind::Polygon)
        return None(t);
    return Put(t, QString::number(unsigned(GetSegmentCount())));
}

bool ShapeValues::FormatSegmentCount(QString* t) const {
    const int k = figure().GetObjectKind();
    if (k != ObjectKind::MultipointCurve && k != ObjectKind::MultiSegmentLine)
        return None(t);
    return Put(t, QString::number(unsigned(GetSegmentCount())));
}

bool ShapeValues::FormatTotalLength(QString* t) const {
    const int k = figure().GetObjectKind();
    // Includes the random curve, which FormatSegmentCount leaves out: it has a total length to
    // show but no segment count.
    if (k != ObjectKind::RandomCurve && k != ObjectKind::MultipointCurve && k != ObjectKind::MultiSegmentLine)
        return None(t);
    return FormatLength(t);
}

bool ShapeValues::FormatPerimeter(QString* t) const {
    // These kinds and those of FormatTotalLength do not overlap, so a figure's length appears
    // under one of the two headings at most. A new kind has to be added to one of the lists to
    // appear there; FormatLength itself has no kind test.
    switch (figure().GetObjectKind()) {
    case ObjectKind::Rectangle:
    case ObjectKind::Ellipse:
    case ObjectKind::Polygon:
    case ObjectKind::TwoCircles:
    case ObjectKind::CircleHollowness:
    case ObjectKind::PolygonHollowness:
        return FormatLength(t);
    default:
        return None(t);
    }
}

// The intensities are kept on the object, as each reads every pixel of the region; a new image
// clears them.
bool ShapeValues::FormatMeanIntensity(QString* t, bool useCache) {
    Shape& shape = figure();
    // A negative value means not yet measured, as the fields start at -1. Zero is a real mean,
    // that of a wholly black region, so the test must be >= 0 and not > 0.
    if (useCache && shape.meanIntensity >= 0) {
        if (shape.secondMeanIntensity >= 0)
            return Put(t, FormatPair(shape.meanIntensity, shape.secondMeanIntensity));
        return Put(t, FormatSingle(shape.meanIntensity));
    }
    double first = 0;
    if (!GetMeanIntensity(&first))
        return None(t);
    // Stored even when the caller declined the cache, so a forced measurement also renews what
    // later cached calls show.
    shape.meanIntensity = first;
    double second = 0;
    if (GetSecondMeanIntensity(&second)) {
        shape.secondMeanIntensity = second;
        return Put(t, FormatPair(first, second));
    }
    return Put(t, FormatSingle(first));
}

bool ShapeValues::FormatColumn(int code, QString* t, bool useCache) {
    Shape& shape = figure();
    // The codes are the contract with the callers: renumbering a case changes what an existing
    // column shows.
    switch (code) {
    case 1:
        return shape.GetDisplayName(t);
    case 2:
        return FormatCenter(t);
    case 3:
        return FormatDiameter(t);
    case 4:
        return FormatArea(t);
    case 5:
        return FormatLength(t);
    case 6:
        return FormatAngle(t);
    case 7:
        return FormatEndPoint1(t);
    case 8:
        return FormatEndPoint2(t);
    case 9:
        return FormatDistance(t);
    case 10:
        return FormatWidth(t);
    case 11:
        return FormatHeight(t);
    case 12:
        return FormatEccentricity(t);
    case 13:
        return FormatMeanVertexAngle(t);
    case 14:
        return FormatMeanSegmentLength(t);
    case 15:
        // One column serves both deviations, with lengths first. The angle deviation is tried only
        // when the length one has no value; the failed attempt has merely cleared the text, which
        // the second then fills.
        return FormatLengthDeviation(t) || FormatAngleDeviation(t);
    case 16:
        return FormatRadius(t);
    case 17:
        return FormatHollowness(t);
    case 18:
        return FormatProfileDegree(t);
    case 19:
        return FormatFlatnessRatio(t);
    case 20:
        return FormatPerimeter(t);
    case 21:
        return FormatTotalLength(t);
    case 22:
        return FormatSegmentCount(t);
    case 23:
        return FormatEdgeCount(t);
    case 24:
        // Tested before the cache is consulted, so a figure without a layer or picture shows no
        // intensity even if one was measured earlier.
        if (!shape.layer || !shape.layer->Image())
            return None(t);
        return FormatMeanIntensity(t, useCache);
    default:
        return None(t);
    }
}
