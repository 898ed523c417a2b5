/*
 * Describes one measurement object as a Lua table. The drawing type selects a static description
 * with the script's type name, the accepted number of stored points and the list of fields.
 * PushLuaObject writes the common part, collects the stored points and checks their number, and
 * only then writes the points and runs the field list against the object's getters. Some later
 * steps index the points without a test of their own, so the number must be checked before them.
 * Helpers that take a key store into the table on top of the stack and leave it there.
 */
#include "reports/scripting/lua_object_tables.h"

#include "measure/objects/angle_shape.h"
#include "measure/objects/circle_shape.h"
#include "measure/objects/geometry.h"
#include "measure/objects/line2_shape.h"
#include "measure/objects/poly_shape.h"
#include "measure/objects/shape.h"

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Several fields write the same key: Area and AreaPair set `area`, Length and LengthPair `length`,
// Radius and RadiusPair `radius`, and four set `center`. A kind should list one of each such set,
// or the later one overwrites the earlier.
enum class Field {
    Angle,
    Width,
    Height,
    Area,
    AreaPair,
    Length,
    LengthPair,
    Eccentricity,
    Radius,
    RadiusPair,
    Center,
    CenterPair,
    Distance,
    SegmentLengths,
    SegmentAngles,
    ProfileDegree,
    FlatnessRatio,
    Hollowness,
    PixelCenter,
    ThreePointCenter,
    Foci,
};

// Expects the target table on top. The pushed number moves it to -2, and lua_setfield pops the
// number again, so calls can follow one another.
void SetNumber(lua_State* L, const char* key, double value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void PushPair(lua_State* L, const char* key, double a, double b) {
    lua_createtable(L, 2, 0);
    lua_pushnumber(L, a);
    lua_rawseti(L, -2, 1);
    lua_pushnumber(L, b);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -2, key);
}

// Leaves its table on the stack for the caller to store. The coordinates sit at [1] and [2], so a
// script reads center[1], not center.x.
void PushPointXY(lua_State* L, double x, double y) {
    lua_createtable(L, 2, 0);
    lua_pushnumber(L, x);
    lua_rawseti(L, -2, 1);
    lua_pushnumber(L, y);
    lua_rawseti(L, -2, 2);
}

// Here a point has the keys x and y, unlike in PushPointXY: a script reads pt[1].x. Lua arrays
// start at 1, so points[0] becomes entry 1.
void PushPointArray(lua_State* L, const std::vector<POINT>& points) {
    lua_createtable(L, int(points.size()), 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        lua_createtable(L, 0, 2);
        lua_pushinteger(L, points[i].x);
        lua_setfield(L, -2, "x");
        lua_pushinteger(L, points[i].y);
        lua_setfield(L, -2, "y");
        lua_rawseti(L, -2, int(i + 1));
    }
}

// Element i of the array is the getter's value for item i - 1; a missing value leaves a hole.
template <class Getter> void PushIndexedValues(lua_State* L, const char* key, int count, Getter get) {
    // The count only sizes the table in advance. With count 3 and no value for i = 1, entries 1
    // and 3 are set and entry 2 is nil; Lua's length operator may then answer 1 or 3.
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        double v = 0;
        if (get(i, &v)) {
            lua_pushnumber(L, v);
            lua_rawseti(L, -2, i + 1);
        }
    }
    lua_setfield(L, -2, key);
}

// Each case must leave the object's table on top, with or without a value, because the next field
// is stored into it at -2.
void WriteField(lua_State* L, const ShapeValues& s, Field field, const std::vector<POINT>& pts) {
    double a = 0, b = 0;
    PointD p, q;
    switch (field) {
    case Field::Angle:
        if (s.GetAngle(&a))
            SetNumber(L, "angle", a);
        break;
    case Field::Width:
        if (s.GetWidth(&a))
            SetNumber(L, "width", a);
        break;
    case Field::Height:
        if (s.GetHeight(&a))
            SetNumber(L, "height", a);
        break;
    case Field::Area:
        if (s.GetArea(&a))
            SetNumber(L, "area", a);
        break;
    case Field::AreaPair:
        if (s.GetAreaPair(&a, &b))
            PushPair(L, "area", a, b);
        break;
    case Field::Length:
        if (s.GetLength(&a))
            SetNumber(L, "length", a);
        break;
    case Field::LengthPair:
        // Both lengths must exist, so a script that finds length[1] also finds length[2].
        if (s.GetLength(&a) && s.GetSecondLength(&b))
            PushPair(L, "length", a, b);
        break;
    case Field::Eccentricity:
        if (s.GetEccentricity(&a))
            SetNumber(L, "eccentricity", a);
        break;
    case Field::Radius:
        if (s.GetRadius(&a))
            SetNumber(L, "radius", a);
        break;
    case Field::RadiusPair:
        if (s.GetRadiusPair(&a, &b))
            PushPair(L, "radius", a, b);
        break;
    case Field::Center:
        if (s.GetCenter(&p)) {
            PushPointXY(L, p.x, p.y);
            lua_setfield(L, -2, "center");
        }
        break;
    case Field::CenterPair:
        if (s.GetCenterPair(&p, &q)) {
            // The outer table holds two inner ones; each lua_rawseti pops the inner table just
            // made, which brings the outer one back to the top for the next.
            lua_createtable(L, 2, 0);
            PushPointXY(L, p.x, p.y);
            lua_rawseti(L, -2, 1);
            PushPointXY(L, q.x, q.y);
            lua_rawseti(L, -2, 2);
            lua_setfield(L, -2, "center");
        }
        break;
    case Field::PixelCenter:
        // The annuli give their centre in image pixels, the stored first point's place.
        if (!pts.empty()) {
            PushPointXY(L, pts[0].x, pts[0].y);
            lua_setfield(L, -2, "center");
        }
        break;
    case Field::ThreePointCenter: {
        // The annulus by three points: the centre of the circle through its first three points.
        CircleFit circle;
        // Worked out from the pixel points in pts, so this centre is in image pixels too, unlike
        // one that GetCenter supplies.
        if (pts.size() >= 3 && CircleFromThreePoints(pts[0], pts[1], pts[2], &circle)) {
            PushPointXY(L, circle.centre.x, circle.centre.y);
            lua_setfield(L, -2, "center");
        }
        break;
    }
    case Field::Foci:
        // The foci are read from the fit kept in the figure, not through a getter, hence the cast.
        // A figure of another class or without a valid fit leaves `f` unset.
        if (const auto* ellipse = dynamic_cast<const Poly*>(&s.figure()); ellipse && ellipse->fitValid) {
            lua_createtable(L, 2, 0);
            PushPointXY(L, ellipse->fit.focus1.x, ellipse->fit.focus1.y);
            lua_rawseti(L, -2, 1);
            PushPointXY(L, ellipse->fit.focus2.x, ellipse->fit.focus2.y);
            lua_rawseti(L, -2, 2);
            lua_setfield(L, -2, "f");
        }
        break;
    case Field::Distance:
        if (s.GetDistance(&a))
            SetNumber(L, "distance", a);
        break;
    case Field::SegmentLengths:
        // The array is set even when the count is 0, so a script gets an empty table rather than
        // nil; the deviation is a key of its own and may be absent.
        PushIndexedValues(L, "segmentlength", s.GetSegmentCount(),
                          [&s](int i, double* v) { return s.GetSegmentLength(i, v); });
        if (s.GetSegmentLengthDeviation(&a))
            SetNumber(L, "lengthdeviation", a);
        break;
    case Field::SegmentAngles:
        PushIndexedValues(L, "segmentangle", s.GetVertexAngleCount(),
                          [&s](int i, double* v) { return s.GetVertexAngle(i, v); });
        if (s.GetVertexAngleDeviation(&a))
            SetNumber(L, "angledeviation", a);
        break;
    case Field::ProfileDegree:
        // The difference as a percentage of the longer length: 10 and 8 give (10 - 8) * 100 / 10 =
        // 20, in either order. Testing the longer one keeps zero out of the division.
        if (s.GetLength(&a) && s.GetSecondLength(&b) && std::max(a, b) > 0)
            SetNumber(L, "profiledegree", (std::max(a, b) - std::min(a, b)) * 100 / std::max(a, b));
        break;
    case Field::FlatnessRatio:
        // First length over second, so the order counts: 3 and 4 give 0.75, 4 and 3 about 1.33. A
        // zero second length leaves the key out.
        if (s.GetLength(&a) && s.GetSecondLength(&b) && b != 0)
            SetNumber(L, "flatnessratio", a / b);
        break;
    case Field::Hollowness:
        // The smaller area as a percentage of the larger: 25 and 100 give 100 * 25 / 100 = 25,
        // whichever comes first.
        if (s.GetAreaPair(&a, &b) && std::max(a, b) > 0)
            SetNumber(L, "hollowness", 100 * std::min(a, b) / std::max(a, b));
        break;
    }
}

// The list in `fields` does not own its elements. Brace initialization of this aggregate makes
// them live as long as the static Kind; a constructor that took the list as a parameter would
// leave `fields` dangling.
struct Kind {
    // The text a script sees as `type`; several drawing types may share one. Null means that only
    // the common part is given.
    const char* type;
    int minPoints; // the stored points the kind needs; -1: no need
    // Both ends count: 4 and 4 asks for exactly four points, 4 and -1 for four or more.
    int maxPoints; // -1: any number
    std::initializer_list<Field> fields;
};

// The description of a drawing type; null for a kind that cannot be described.
const Kind* KindOf(int drawType) {
    using F = Field;
    static const Kind point{"point", -1, -1, {}};
    static const Kind angle3{"angle", 3, 3, {F::Angle}};
    static const Kind angle4{"angle", 4, 4, {F::Angle}};
    static const Kind rect{"rect", -1, -1, {F::Width, F::Height, F::Area, F::Length}};
    static const Kind ellipse2{"ellipse2p", -1, -1, {F::Area, F::Length, F::Eccentricity, F::RadiusPair}};
    static const Kind line{"line", -1, -1, {F::Length}};
    static const Kind parallel2{"parallel2", 4, 4, {F::LengthPair, F::Distance}};
    static const Kind vertical4{"vertical", 4, 4, {F::LengthPair}};
    // Shares its type text and its four stored points with the form above, but here the fourth
    // point is the foot, so there is a single length and PushLuaObject splits the points.
    static const Kind vertical3{"vertical", 4, 4, {F::Length}};
    static const Kind parallel4{"parallel4", 8, 8, {F::Distance}};
    static const Kind profile{"profiledegree", 4, 4, {F::LengthPair, F::ProfileDegree}};
    static const Kind flatness{"flatnessratio", 4, 4, {F::LengthPair, F::FlatnessRatio}};
    static const Kind circle{"circle", -1, -1, {F::Radius, F::Center, F::Length, F::Area}};
    static const Kind circle3{"circle", 3, 3, {F::Radius, F::Center, F::Length, F::Area}};
    static const Kind arc{"arc", 3, 3, {F::Radius, F::Center, F::Length}};
    static const Kind annulus{"annulus", 3, 3, {F::PixelCenter, F::RadiusPair, F::Area, F::LengthPair}};
    static const Kind annulus3{
        "annulus", 4, -1, {F::ThreePointCenter, F::RadiusPair, F::Area, F::LengthPair}};
    static const Kind twoCircle1{
        "twocircle", 4, 4, {F::AreaPair, F::LengthPair, F::RadiusPair, F::CenterPair, F::Distance}};
    static const Kind twoCircle3{
        "twocircle", 6, 6, {F::AreaPair, F::LengthPair, F::RadiusPair, F::CenterPair, F::Distance}};
    static const Kind hollowCircle{
        "circlehollowness", 6, 6, {F::AreaPair, F::LengthPair, F::RadiusPair, F::CenterPair, F::Hollowness}};
    static const Kind poly{
        "poly", 3, -1, {F::Area, F::Length, F::Center, F::SegmentLengths, F::SegmentAngles}};
    static const Kind curve1{"curve2", 2, -1, {F::Length}};
    // This kind and the next both appear as `linemulti`, but only this one has segment angles, so
    // a script has to expect `segmentangle` to be nil.
    static const Kind curve2{"linemulti", 2, -1, {F::Length, F::SegmentLengths, F::SegmentAngles}};
    static const Kind multiLine{"linemulti", 2, -1, {F::Length, F::SegmentLengths}};
    static const Kind ellipse5{
        "ellipse5p",
        -1,
        -1,
        {F::Area, F::Length, F::Center, F::Angle, F::Eccentricity, F::RadiusPair, F::Foci}};
    static const Kind hollowPoly{"polyhollowness", -1, -1, {F::AreaPair, F::Hollowness}};
    // A null type still succeeds with the common part, whereas the null pointer of the default
    // case makes PushLuaObject fail.
    static const Kind plain{nullptr, -1, -1, {}};
    switch (drawType) {
    case DT_POINT:
        return &point;
    case DT_ANGLE3:
        return &angle3;
    case DT_ANGLE4:
        return &angle4;
    case DT_RECT2:
        return &rect;
    case DT_ELLIPSE2P:
        return &ellipse2;
    case DT_LINE:
    case DT_VLINE:
    case DT_HLINE:
    case DT_LINE3P:
    case DT_VLINE3P:
    case DT_HLINE3P:
        return &line;
    case DT_PARALLEL2:
        return &parallel2;
    case DT_VERTICAL4:
        return &vertical4;
    case DT_VERTICAL3:
        return &vertical3;
    case DT_PARALLEL4:
        return &parallel4;
    case DT_PROFILEDEGREE:
        return &profile;
    case DT_FLATNESSRATIO:
        return &flatness;
    case DT_CIRCLE1:
    case DT_CIRCLE2:
        return &circle;
    case DT_CIRCLE3:
        return &circle3;
    case DT_ARC:
        return &arc;
    case DT_ANNULUS:
        return &annulus;
    case DT_ANNULUS3:
        return &annulus3;
    case DT_TWOCIRCLE1:
        return &twoCircle1;
    case DT_TWOCIRCLE3:
        return &twoCircle3;
    case DT_CIRCLEHOLLOWNESS:
        return &hollowCircle;
    case DT_POLY:
        return &poly;
    case DT_CURVE1:
        return &curve1;
    case DT_CURVE2:
        return &curve2;
    case DT_LINEMULTI:
        return &multiLine;
    case DT_ELLIPSE5P:
        return &ellipse5;
    case DT_POLYHOLLOWNESS:
        return &hollowPoly;
    case DT_TEXT:
    case DT_SCALEBAR:
        return &plain;
    default:
        return nullptr; // arrows, three-point rectangles
    }
}

// The points the object stores, in its own order (an angle's entered points, a circle's defining
// points, a two-line object's points with its foot, a poly object's outline).
std::vector<POINT> StoredPoints(const Shape& shape, const ShapeGeometry& g) {
    // The class of the object decides here, not its drawing type, and the first match wins. The
    // clamps bound each copy, and a negative count gives no points.
    if (const auto* angle = dynamic_cast<const Angle*>(&shape)) {
        std::vector<POINT> v(angle->p, angle->p + std::clamp(angle->count, 0, 3));
        // The fourth point lies outside the array p, so it is appended separately: a count of 4
        // gives three points from p, then p3.
        if (angle->IsFourPoint() && angle->count >= 4)
            v.push_back(angle->p3);
        return v;
    }
    if (const auto* circle = dynamic_cast<const Circle*>(&shape)) {
        std::vector<POINT> v;
        for (int k = 0; k < std::clamp(circle->pointCount, 0, 6); ++k)
            v.push_back(circle->Slot(k));
        return v;
    }
    if (const auto* lines = dynamic_cast<const Line2*>(&shape))
        return {lines->pt, lines->pt + std::clamp(lines->pointCount, 0, 8)};
    if (!g.points.empty())
        return g.points;
    // This path gives exactly two points even when one is meant, which is why PushLuaObject cuts a
    // DT_POINT to its first.
    return {POINT{g.x1, g.y1}, POINT{g.x2, g.y2}};
}

} // namespace

// The table is pushed before any check, so a false result leaves it on the stack, partly filled.
bool PushLuaObject(lua_State* L, const Shape& shape, int groupRow) {
    const int drawType = shape.GetDrawType();
    const Kind* kind = KindOf(drawType);
    lua_createtable(L, 0, 8);
    QString name;
    if (shape.GetDisplayName(&name)) {
        const QByteArray bytes = name.toUtf8();
        // lua_pushlstring copies the bytes, so the temporary array may end with this block.
        lua_pushlstring(L, bytes.constData(), std::size_t(bytes.size()));
        lua_setfield(L, -2, "name");
    }
    if (groupRow > 0) {
        lua_pushinteger(L, groupRow);
        lua_setfield(L, -2, "group");
    }
    if (!kind)
        return false;
    if (!kind->type)
        return true; // texts and scale bars: the common part only
    ShapeGeometry geometry;
    shape.GetGeometry(geometry);
    std::vector<POINT> pts = StoredPoints(shape, geometry);
    const int count = int(pts.size());
    // Must come before anything that indexes pts: DT_ANNULUS3 reads pts[0] to pts[2] and
    // DT_VERTICAL3 reads pts[3], which the minimum of 4 in their kinds guarantees. A three-point
    // circle with 2 stored points is refused here, since 2 < 3.
    if ((kind->minPoints >= 0 && count < kind->minPoints) ||
        (kind->maxPoints >= 0 && count > kind->maxPoints))
        return false;
    lua_pushstring(L, kind->type);
    lua_setfield(L, -2, "type");
    if (drawType == DT_ELLIPSE5P) {
        // Only a fitted ellipse has its values.
        const auto* ellipse = dynamic_cast<const Poly*>(&shape);
        if (!ellipse || !ellipse->fitValid)
            return false;
    }
    // Tried here for its success alone: WriteField would merely leave out `center`, but this kind
    // has to fail as a whole.
    if (CircleFit circle; drawType == DT_ANNULUS3 && !CircleFromThreePoints(pts[0], pts[1], pts[2], &circle))
        return false; // its first three points lie on one line
    if (drawType == DT_POLYHOLLOWNESS) {
        // The kind sets no minimum, so both outlines are tested here. They come from the geometry,
        // not from pts, and nest one level deeper: pt[2][1].x belongs to the first inner point.
        if (geometry.points.size() < 3 || geometry.innerPoints.size() < 3)
            return false;
        lua_createtable(L, 2, 0);
        PushPointArray(L, geometry.points);
        lua_rawseti(L, -2, 1);
        PushPointArray(L, geometry.innerPoints);
        lua_rawseti(L, -2, 2);
        lua_setfield(L, -2, "pt");
    } else if (drawType == DT_VERTICAL3) {
        // The foot is kept out of `pt` and has the other point form: a script reads pt[1].x but
        // foot[1].
        PushPointArray(L, std::vector<POINT>(pts.begin(), pts.begin() + 3));
        lua_setfield(L, -2, "pt");
        PushPointXY(L, pts[3].x, pts[3].y);
        lua_setfield(L, -2, "foot");
    } else {
        if (drawType == DT_POINT)
            pts.resize(1);
        PushPointArray(L, pts);
        lua_setfield(L, -2, "pt");
    }
    // A field without a value does not fail the object, so true can come with some fields of the
    // kind absent.
    for (const Field field : kind->fields)
        WriteField(L, shape.Values(), field, pts);
    return true;
}
