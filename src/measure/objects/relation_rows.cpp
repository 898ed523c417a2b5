/*
 * Turns a pair of measured shapes into result rows. MeasureObjectPair looks the two kinds up in a
 * constant table and calls the formatter stored there, handing it the shapes in the table's order
 * rather than the caller's. A formatter pulls centres, lines, areas, lengths or angles out of
 * ShapeValues through getters that can fail, computes, and appends captioned rows to
 * MeasureResults. One formatter serves many kinds, because it asks for values and not for a kind.
 * A missing value makes it return false, except for the optional lengths of two lines.
 */
#include "measure/objects/relation_rows.h"

#include "measure/objects/object_kind.h"
#include "measure/objects/shape.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <cmath>
#include <vector>

namespace {

QString Tr(const char* key) {
    return lngx_string(key);
}

// Tells apart rows that share a caption: "Area" with 2 becomes "Area.2". Callers number from 1.
QString Numbered(const QString& caption, int n) {
    return QStringLiteral("%1.%2").arg(caption).arg(n);
}

// A ratio whose divisor is zero has no value.
QString RatioText(double a, double b) {
    // The quotient is taken before the divisor is tested; floating-point division by zero gives an
    // infinity or NaN, not a trap. The finite test also turns an overflowing quotient or a NaN
    // operand into "NA".
    const double q = a / b;
    return (b == 0 || !std::isfinite(q)) ? QStringLiteral("NA") : FormatSingle(q);
}

struct Line {
    PointD a, b;
};

bool Centre(const ShapeValues& s, PointD* c) {
    return s.GetCenter(c);
}

// Takes the first two calibrated points as the line and ignores further ones, so a figure with
// four points yields the first of its two lines. Both the returned count and the vector's size
// must reach 2 before the points are indexed.
bool FirstLine(const ShapeValues& s, Line* l) {
    std::vector<PointD> pts;
    if (s.figure().GetCalibratedPoints(&pts) < 2 || pts.size() < 2)
        return false;
    *l = {pts[0], pts[1]};
    return true;
}

// Reads the points in pairs: 0 and 1 are the first line, 2 and 3 the second. This order decides
// which line gets which number in the rows. On failure neither output is written.
bool BothLines(const ShapeValues& s, Line* first, Line* second) {
    std::vector<PointD> pts;
    if (s.figure().GetCalibratedPoints(&pts) < 4 || pts.size() < 4)
        return false;
    *first = {pts[0], pts[1]};
    *second = {pts[2], pts[3]};
    return true;
}

double Distance(PointD a, PointD b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double ToLine(PointD p, const Line& l) {
    return point_line_distance(p, l.a, l.b);
}

double Angle(const Line& a, const Line& b) {
    return LineAngleBetween(a.a, a.b, b.a, b.b);
}

// Adds one row in the current angle unit, or three rows when all units are wanted. The angle must
// come in unconverted, since the unit factor is applied here; callers therefore average angles
// before the call.
void AddAngleRowsCaptioned(MeasureResults& r, const QString& caption, double x) {
    if (!Options().showAllAngle) {
        r.AddRow(caption, FormatSingle(x * AngleUnitFactor(CurrentAngleUnit())), 2);
        return;
    }
    // The position of a key is also the unit index given to AngleUnitFactor, so the order of the
    // captions must follow that of the units.
    static const char* keys[3] = {"ids_angle0", "ids_angle1", "ids_angle2"};
    for (int u = 0; u < 3; ++u)
        r.AddRow(QStringLiteral("%1 (%2)").arg(caption, Tr(keys[u])), FormatSingle(x * AngleUnitFactor(u)),
                 2);
}

void AddRelationAngleRows(MeasureResults& r, double x) {
    AddAngleRowsCaptioned(r, Tr("ids_angle"), x);
}

void AddNumberedAngleRows(MeasureResults& r, double x, int n) {
    AddAngleRowsCaptioned(r, Numbered(Tr("ids_angle"), n), x);
}

// n = 0 means a lone distance with a plain caption; formatters that add several distances pass 1,
// 2 and so on.
void AddDistance(MeasureResults& r, double d, int n = 0) {
    r.AddRow(n == 0 ? Tr("ids_sheet9") : Numbered(Tr("ids_sheet9"), n), FormatSingle(d), 10);
}

// Both areas are fetched before the first row is added, so a failure here adds nothing. The ratio
// is first over second: areas 6 and 4 give an average of 5 and a ratio of 1.5.
bool AddAreaComparisonRows(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    double a1 = 0, a2 = 0;
    if (!f.GetArea(&a1) || !s.GetArea(&a2))
        return false;
    r.AddRow(Numbered(Tr("ids_sheet4"), 1), FormatSingle(a1), 1);
    r.AddRow(Numbered(Tr("ids_sheet4"), 2), FormatSingle(a2), 1);
    r.AddRow(Tr("ids_avg"), FormatSingle((a1 + a2) / 2), 19);
    r.AddRow(Tr("ids_ratio"), RatioText(a1, a2), 23);
    return true;
}

bool DistanceOfCentres(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    PointD a, b;
    if (!Centre(f, &a) || !Centre(s, &b))
        return false;
    AddDistance(r, Distance(a, b));
    return true;
}

bool PointLineDistance(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    PointD c;
    Line l;
    if (!Centre(f, &c) || !FirstLine(s, &l))
        return false;
    AddDistance(r, ToLine(c, l));
    return true;
}

// The table lists the line first, while PointLineDistance wants the shape with the centre first,
// so the arguments are swapped.
bool CentreLineDistance(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    return PointLineDistance(r, s, f);
}

bool CentreParallelDistances(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    PointD c;
    Line l1, l2;
    if (!Centre(f, &c) || !BothLines(s, &l1, &l2))
        return false;
    AddDistance(r, ToLine(c, l1), 1);
    AddDistance(r, ToLine(c, l2), 2);
    return true;
}

bool ParallelCentreDistances(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    return CentreParallelDistances(r, s, f);
}

bool CentreTwoCircleDistances(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    PointD c, c1, c2;
    if (!Centre(f, &c) || !s.GetCenterPair(&c1, &c2))
        return false;
    AddDistance(r, Distance(c, c1), 1);
    AddDistance(r, Distance(c, c2), 2);
    return true;
}

// The reverse of CentreTwoCircleDistances in roles: here f supplies the line and s the two
// centres, and the number in the caption follows the centre.
bool LineTwoCircleDistances(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    Line l;
    PointD c1, c2;
    if (!FirstLine(f, &l) || !s.GetCenterPair(&c1, &c2))
        return false;
    AddDistance(r, ToLine(c1, l), 1);
    AddDistance(r, ToLine(c2, l), 2);
    return true;
}

// Centres are matched by position, first with first and second with second. The crosswise
// distances are not reported, so there are two rows and not four.
bool TwoCircleTwoCircleDistances(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    PointD a1, a2, b1, b2;
    if (!f.GetCenterPair(&a1, &a2) || !s.GetCenterPair(&b1, &b2))
        return false;
    AddDistance(r, Distance(a1, b1), 1);
    AddDistance(r, Distance(a2, b2), 2);
    return true;
}

// Numbers run through the lines before moving to the next centre: 1 and 2 belong to c1, 3 and 4 to
// c2. It has no way to fail; its constant true lets the caller return it directly.
bool CentresToLines(MeasureResults& r, PointD c1, PointD c2, const Line& l1, const Line& l2) {
    AddDistance(r, ToLine(c1, l1), 1);
    AddDistance(r, ToLine(c1, l2), 2);
    AddDistance(r, ToLine(c2, l1), 3);
    AddDistance(r, ToLine(c2, l2), 4);
    return true;
}

bool ParallelTwoCircleDistances(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    Line l1, l2;
    PointD c1, c2;
    if (!BothLines(f, &l1, &l2) || !s.GetCenterPair(&c1, &c2))
        return false;
    return CentresToLines(r, c1, c2, l1, l2);
}

// Swapping the arguments keeps the numbering of CentresToLines the same for both table entries
// that pair two circles with two lines.
bool TwoCircleParallel4Distances(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    return ParallelTwoCircleDistances(r, s, f);
}

// The distance row is already in r when the areas turn out to be missing. This is the one
// formatter that can return false after adding a row, so a caller must drop the rows on false.
bool CentreDistanceAndAreas(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    return DistanceOfCentres(r, f, s) && AddAreaComparisonRows(r, f, s);
}

bool AngleComparison(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    double a1 = 0, a2 = 0;
    if (!f.GetAngle(&a1) || !s.GetAngle(&a2))
        return false;
    AddNumberedAngleRows(r, a1, 1);
    AddNumberedAngleRows(r, a2, 2);
    AddAngleRowsCaptioned(r, Tr("ids_avg"), (a1 + a2) / 2);
    r.AddRow(Tr("ids_ratio"), RatioText(a1, a2), 23);
    return true;
}

// One angle is enough here: only the first line of each shape is read, and a second line in s is
// ignored.
bool LineParallelAngle(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    Line l, p;
    if (!FirstLine(f, &l) || !FirstLine(s, &p))
        return false;
    AddRelationAngleRows(r, Angle(l, p));
    return true;
}

// Unlike LineParallelAngle, this measures against both lines of s, giving one numbered angle for
// each.
bool LineVerticalAngles(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    Line l, v1, v2;
    if (!FirstLine(f, &l) || !BothLines(s, &v1, &v2))
        return false;
    AddNumberedAngleRows(r, Angle(l, v1), 1);
    AddNumberedAngleRows(r, Angle(l, v2), 2);
    return true;
}

bool ParallelParallelAngle(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    return LineParallelAngle(r, f, s);
}

bool ParallelVerticalAngles(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    return LineVerticalAngles(r, f, s);
}

bool LineLineRelation(MeasureResults& r, const ShapeValues& f, const ShapeValues& s) {
    Line a, b;
    if (!FirstLine(f, &a) || !FirstLine(s, &b))
        return false;
    AddRelationAngleRows(r, Angle(a, b));
    double l1 = 0, l2 = 0;
    // Lengths are optional: if either is missing, its four rows are left out and the angle and
    // intersection rows still appear.
    if (f.GetLength(&l1) && s.GetLength(&l2)) {
        r.AddRow(Numbered(Tr("ids_sheet5"), 1), FormatSingle(l1), 0);
        r.AddRow(Numbered(Tr("ids_sheet5"), 2), FormatSingle(l2), 0);
        r.AddRow(Tr("ids_avg"), FormatSingle((l1 + l2) / 2), 17);
        r.AddRow(Tr("ids_ratio"), RatioText(l1, l2), 23);
    }
    PointD x;
    // The order of the tests matters, as x holds a point only once IntersectLines has succeeded.
    // The point must lie within both segments; lines that would meet only when extended give "NA".
    const bool crosses = IntersectLines(&x, a.a, a.b, b.a, b.b) && IsBetweenOnLine(x, a.a, a.b) &&
                         IsBetweenOnLine(x, b.a, b.b);
    r.AddRow(Tr("ids_intersection"), crosses ? FormatPoint(x.x, x.y) : QStringLiteral("NA"), 13);
    return true;
}

// The formatter gets the shape of kind `first` as its first argument, so swapping the two kinds of
// an entry means choosing a formatter with the opposite argument roles.
struct Relation {
    int first;
    int second;
    bool (*formatter)(MeasureResults&, const ShapeValues&, const ShapeValues&);
};

namespace K = ObjectKind;

// Every unordered pair of kinds at most once. The arc and the annulus have no common value (an
// annulus has no angle): they are compared by their centres, as each is with the other round kinds.
const Relation kRelations[] = {
    {K::Point, K::Point, DistanceOfCentres},
    {K::Point, K::Rectangle, DistanceOfCentres},
    {K::Point, K::Ellipse, DistanceOfCentres},
    {K::Point, K::Polygon, DistanceOfCentres},
    {K::Point, K::Circle, DistanceOfCentres},
    {K::Point, K::Arc, DistanceOfCentres},
    {K::Point, K::Annulus, DistanceOfCentres},
    {K::Point, K::Line, PointLineDistance},
    {K::Point, K::Parallel, CentreParallelDistances},
    {K::Point, K::Vertical, CentreParallelDistances},
    {K::Point, K::FourPointParallel, CentreParallelDistances},
    {K::Point, K::TwoCircles, CentreTwoCircleDistances},
    {K::Angle, K::Angle, AngleComparison},
    {K::Angle, K::Arc, AngleComparison},
    {K::Line, K::Line, LineLineRelation},
    {K::Line, K::Rectangle, CentreLineDistance},
    {K::Line, K::Ellipse, CentreLineDistance},
    {K::Line, K::Polygon, CentreLineDistance},
    {K::Line, K::Circle, CentreLineDistance},
    {K::Line, K::Arc, CentreLineDistance},
    {K::Line, K::Annulus, CentreLineDistance},
    {K::Line, K::Parallel, LineParallelAngle},
    {K::Line, K::FourPointParallel, LineParallelAngle},
    {K::Line, K::Vertical, LineVerticalAngles},
    {K::Line, K::TwoCircles, LineTwoCircleDistances},
    {K::Rectangle, K::Rectangle, CentreDistanceAndAreas},
    {K::Rectangle, K::Ellipse, CentreDistanceAndAreas},
    {K::Rectangle, K::Polygon, CentreDistanceAndAreas},
    {K::Rectangle, K::Circle, CentreDistanceAndAreas},
    {K::Rectangle, K::Parallel, CentreParallelDistances},
    {K::Rectangle, K::Vertical, CentreParallelDistances},
    {K::Rectangle, K::FourPointParallel, CentreParallelDistances},
    {K::Rectangle, K::Arc, DistanceOfCentres},
    {K::Rectangle, K::Annulus, DistanceOfCentres},
    {K::Rectangle, K::TwoCircles, CentreTwoCircleDistances},
    {K::Ellipse, K::Ellipse, CentreDistanceAndAreas},
    {K::Ellipse, K::Polygon, CentreDistanceAndAreas},
    {K::Ellipse, K::Circle, CentreDistanceAndAreas},
    {K::Ellipse, K::Parallel, CentreParallelDistances},
    {K::Ellipse, K::Vertical, CentreParallelDistances},
    {K::Ellipse, K::FourPointParallel, CentreParallelDistances},
    {K::Ellipse, K::Arc, DistanceOfCentres},
    {K::Ellipse, K::Annulus, DistanceOfCentres},
    {K::Ellipse, K::TwoCircles, CentreTwoCircleDistances},
    {K::Polygon, K::Polygon, CentreDistanceAndAreas},
    {K::Polygon, K::Circle, CentreDistanceAndAreas},
    {K::Polygon, K::Parallel, CentreParallelDistances},
    {K::Polygon, K::Vertical, CentreParallelDistances},
    {K::Polygon, K::FourPointParallel, CentreParallelDistances},
    {K::Polygon, K::Arc, DistanceOfCentres},
    {K::Polygon, K::Annulus, DistanceOfCentres},
    {K::Polygon, K::TwoCircles, CentreTwoCircleDistances},
    {K::Parallel, K::Parallel, ParallelParallelAngle},
    {K::Parallel, K::FourPointParallel, ParallelParallelAngle},
    {K::Parallel, K::Vertical, ParallelVerticalAngles},
    {K::Parallel, K::Circle, ParallelCentreDistances},
    {K::Parallel, K::Arc, ParallelCentreDistances},
    {K::Parallel, K::Annulus, ParallelCentreDistances},
    {K::Parallel, K::TwoCircles, ParallelTwoCircleDistances},
    {K::Vertical, K::Circle, ParallelCentreDistances},
    {K::Vertical, K::Arc, ParallelCentreDistances},
    {K::Vertical, K::Annulus, ParallelCentreDistances},
    {K::Vertical, K::TwoCircles, ParallelTwoCircleDistances},
    {K::Vertical, K::FourPointParallel, ParallelVerticalAngles},
    {K::Circle, K::Circle, CentreDistanceAndAreas},
    {K::Circle, K::Arc, DistanceOfCentres},
    {K::Circle, K::Annulus, DistanceOfCentres},
    {K::Circle, K::TwoCircles, CentreTwoCircleDistances},
    {K::Circle, K::FourPointParallel, CentreParallelDistances},
    {K::Arc, K::Arc, AngleComparison},
    {K::Arc, K::Annulus, DistanceOfCentres},
    {K::Arc, K::TwoCircles, CentreTwoCircleDistances},
    {K::Arc, K::FourPointParallel, CentreParallelDistances},
    {K::Annulus, K::Annulus, DistanceOfCentres},
    {K::Annulus, K::TwoCircles, CentreTwoCircleDistances},
    {K::Annulus, K::FourPointParallel, CentreParallelDistances},
    {K::TwoCircles, K::TwoCircles, TwoCircleTwoCircleDistances},
    {K::TwoCircles, K::FourPointParallel, TwoCircleParallel4Distances},
    {K::FourPointParallel, K::FourPointParallel, ParallelParallelAngle},
};
// Changes with every entry added or removed. It checks the number only; a pair entered twice in
// place of another would still pass.
static_assert(std::size(kRelations) == 79);

} // namespace

// A circle given before a line matches the entry {Line, Circle} in the second test and is passed
// on as line, circle. Numbered rows and ratios thus follow the table's order, not the order of
// selection. Two shapes of equal kind match the first test and keep the caller's order. The
// formatter's answer is final, with no search for a further entry; a pair without one, such as two
// Verticals, gives false.
bool MeasureObjectPair(MeasureResults& results, const ShapeValues& a, const ShapeValues& b) {
    const int ka = a.figure().GetObjectKind(), kb = b.figure().GetObjectKind();
    for (const Relation& rel : kRelations) {
        if (rel.first == ka && rel.second == kb)
            return rel.formatter(results, a, b);
        if (rel.first == kb && rel.second == ka)
            return rel.formatter(results, b, a);
    }
    return false;
}
