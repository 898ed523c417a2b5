/*
 * Checks the rows that MeasureObjectPair produces for two objects: distances, angles, areas,
 * ratios and crossing points, and the pairs it refuses. The fixture's helpers build the shapes and
 * add them to the layer; a test then measures them directly or through Rows, which tries both
 * selection orders, and picks a row by index or with Value by its caption. Coordinates are in
 * pixels, 4 to the micrometre, while the row texts are in micrometres or degrees.
 */
#include "measure/objects/circle_shape.h"
#include "measure/objects/line2_shape.h"
#include "measure/objects/point_shape.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/relation_rows.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"
#include "test_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class RelationTest : public CalibratedShapesTest {
protected:
    // The layer hands back a pointer to the base type; the cast is valid because the object added
    // is a T.
    template <typename T> T* Add(std::unique_ptr<T> s) { return static_cast<T*>(layer.Add(std::move(s))); }
    Rect* Line(RECT r) { return Add(std::make_unique<Rect>(kRectLine, r)); }
    // The list needs at least one point, since pts[0] is read for the constructor.
    Circle* MakeCircle(std::int32_t variant, const std::vector<POINT>& pts) {
        auto c = std::make_unique<Circle>(variant, pts[0]);
        c->SetPoints(pts);
        return Add(std::move(c));
    }
    Line2* MakeLine2(std::int32_t variant, const std::vector<POINT>& pts) {
        auto l = std::make_unique<Line2>(variant, pts[0]);
        l->SetPoints(pts);
        return Add(std::move(l));
    }
    // The rows of a pair; for two different kinds both selection orders must agree (the entry's
    // first kind always comes first).
    std::vector<ResultRow> Rows(const Shape& a, const Shape& b, bool* ok) {
        MeasureResults ab, ba;
        *ok = MeasureObjectPair(ab, a.Values(), b.Values());
        // Both orders are measured even for a pair without a rule, so a refusal is checked in both
        // directions too.
        const bool reverse = MeasureObjectPair(ba, b.Values(), a.Values());
        EXPECT_EQ(*ok, reverse);
        EXPECT_EQ(ab.rows.size(), ba.rows.size());
        // For two objects of one kind the order may show in the values, a ratio for example, so
        // only success and the number of rows are compared.
        if (a.GetObjectKind() == b.GetObjectKind())
            return ab.rows;
        // Stops at the shorter list: the size check above records a mismatch but does not end the
        // function.
        for (std::size_t i = 0; i < ab.rows.size() && i < ba.rows.size(); ++i)
            EXPECT_EQ(ab.rows[i].value, ba.rows[i].value) << i;
        return ab.rows;
    }
};

// The value of the first row whose caption is the text for this key. A caption that is not found
// returns a word that matches no expected value, so the failure is easy to read.
QString Value(const std::vector<ResultRow>& rows, const char* key) {
    for (const ResultRow& r : rows)
        if (r.caption == lngx_string(key))
            return r.value;
    return QStringLiteral("missing");
}

} // namespace

TEST_F(RelationTest, PointToTheInfiniteLine) {
    Point* p = Add(std::make_unique<Point>(POINT{200, 40}));
    Rect* line = Line({0, 0, 100, 0}); // the foot lies beyond the segment's end
    bool ok = false;
    const auto rows = Rows(*p, *line, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 1u);
    // 40 pixels straight down to y = 0 are 10.00. The nearest end of the segment, (100, 0), would
    // give about 26.93.
    EXPECT_EQ(rows[0].value, QStringLiteral("10.00"));
}

TEST_F(RelationTest, TwoLinesAngleLengthsAndCrossing) {
    bool ok = false;
    Rect* a = Line({0, 0, 80, 80});
    Rect* b = Line({0, 80, 80, 0});
    auto rows = Rows(*a, *b, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Value(rows, "ids_angle"), QStringLiteral("90.00"));
    // The diagonals cross at pixel (40, 40), and their equal lengths give the ratio 1.00.
    EXPECT_EQ(Value(rows, "ids_intersection"), FormatPoint(10, 10));
    EXPECT_EQ(Value(rows, "ids_ratio"), QStringLiteral("1.00"));
    // Crossing outside both segments, and parallel lines: no intersection.
    Rect* c = Line({0, 0, 10, 10});
    // The extended lines y = x and x + y = 100 meet at (50, 50), which lies on neither segment.
    Rect* d = Line({100, 0, 90, 10});
    rows = Rows(*c, *d, &ok);
    EXPECT_EQ(Value(rows, "ids_intersection"), QStringLiteral("NA"));
    Rect* e = Line({0, 40, 40, 80});
    rows = Rows(*c, *e, &ok);
    EXPECT_EQ(Value(rows, "ids_angle"), QStringLiteral("0.00"));
    EXPECT_EQ(Value(rows, "ids_intersection"), QStringLiteral("NA"));
    // With every angle unit: three angle rows before the lengths.
    Options().showAllAngle = true;
    MeasureResults r;
    ASSERT_TRUE(MeasureObjectPair(r, a->Values(), b->Values()));
    ASSERT_GE(r.rows.size(), 3u);
    // Row 2 is the last angle row; row 3 already has another kind.
    EXPECT_EQ(r.rows[2].kind, 2);
    EXPECT_EQ(r.rows[3].kind, 0);
}

TEST_F(RelationTest, RectangleAndCircleCompareAreas) {
    Rect* rect = Add(std::make_unique<Rect>(kRectRectangle, RECT{0, 0, 40, 40})); // 100 um2, centre (5, 5)
    Circle* circle = MakeCircle(kCircleCentre, {{20, 60}, {20, 80}});             // 25 pi um2, centre (5, 15)
    MeasureResults r;
    ASSERT_TRUE(MeasureObjectPair(r, circle->Values(), rect->Values())); // the rectangle still comes first
    // The centres (5, 5) and (5, 15) are 10 micrometres apart.
    EXPECT_EQ(Value(r.rows, "ids_sheet9"), QStringLiteral("10.00"));
    EXPECT_EQ(r.rows[1].value, QStringLiteral("100.00"));
    // 100 / 78.54 is about 1.27. Taken in the order of the call, circle first, it would be 0.79.
    EXPECT_EQ(Value(r.rows, "ids_ratio"), FormatSingle(100 / (25 * std::numbers::pi)));
    // A zero-area divisor gives "NA", not an infinite ratio.
    Circle* dot = MakeCircle(kCircleCentre, {{20, 60}, {20, 60}});
    MeasureResults z;
    ASSERT_TRUE(MeasureObjectPair(z, rect->Values(), dot->Values()));
    EXPECT_EQ(Value(z.rows, "ids_ratio"), QStringLiteral("NA"));
}

TEST_F(RelationTest, PairsWithoutARule) {
    Line2* v1 = MakeLine2(kLine2Perpendicular4, {{0, 0}, {100, 0}, {50, 40}, {50, 10}});
    Line2* v2 = MakeLine2(kLine2Perpendicular4, {{0, 10}, {100, 10}, {50, 50}, {50, 20}});
    // Starts as true, so the false expected below has to come from Rows.
    bool ok = true;
    Rows(*v1, *v2, &ok);
    EXPECT_FALSE(ok);
    BoxShape text;
    text.kind = 7;
    Rows(text, *v1, &ok);
    EXPECT_FALSE(ok);
    // A three-point circle on collinear points has no centre.
    Circle* flat = MakeCircle(kCircleThreePoints, {{0, 0}, {10, 10}, {20, 20}});
    Point* p = Add(std::make_unique<Point>(POINT{5, 5}));
    Rows(*p, *flat, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(RelationTest, TwoCirclesAndAFourPointParallel) {
    Circle* two = MakeCircle(kTwoCirclesCentre, {{0, 40}, {10, 40}, {0, 120}, {10, 120}});
    Line2* four = MakeLine2(
        kLine2Parallel4, {{0, 0}, {200, 0}, {0, 20}, {200, 20}, {0, 200}, {200, 200}, {0, 220}, {200, 220}});
    bool ok = false;
    const auto rows = Rows(*two, *four, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 4u);
    // Centre lines at y = 10 and y = 210; centres at y = 40 and y = 120 (pixels).
    EXPECT_EQ(rows[0].value, FormatSingle(30 / 4.0));
    EXPECT_EQ(rows[1].value, FormatSingle(170 / 4.0));
    EXPECT_EQ(rows[2].value, FormatSingle(110 / 4.0));
    EXPECT_EQ(rows[3].value, FormatSingle(90 / 4.0));
}

TEST_F(RelationTest, ArcAndAngleCompareAngles) {
    Circle* arc = MakeCircle(kCircleArc, {{110, 100}, {100, 90}, {90, 100}}); // pi
    // Both arcs have centre (100, 100) and radius 10, as 6^2 + 8^2 = 100 shows for the middle
    // point. This one spans 90 degrees and the other 180, giving the ratio 2 and the mean 135.
    Circle* quarter = MakeCircle(kCircleArc, {{110, 100}, {106, 108}, {100, 110}});
    MeasureResults r;
    ASSERT_TRUE(MeasureObjectPair(r, arc->Values(), quarter->Values()));
    EXPECT_EQ(Value(r.rows, "ids_ratio"), QStringLiteral("2.00"));
    EXPECT_EQ(Value(r.rows, "ids_avg"), FormatSingle(135));
}
