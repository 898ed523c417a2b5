/*
 * Builds Poly objects of the different kinds on a test layer and checks their measured values,
 * editing, hit tests, stored records, labels and drawing. Make hands the object to the layer and
 * returns a plain pointer, through which a test reaches Values, Editing, Results and Drawing or
 * reads the points directly. The calibration is 4 pixels per micrometre, so expected lengths are
 * pixels / 4 and areas pixels / 16. The record tests write with RecordBytes, patch bytes at fixed
 * offsets and read back with ReadRecordBytes, so they depend on the record layout.
 */
#include "measure/objects/object_kind.h"
#include "measure/objects/poly_shape.h"
#include "measure/objects/shape_factory.h"
#include "measure/objects/shape_record.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"
#include "test_shapes.h"

#include <QImage>
#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

class PolyTest : public CalibratedShapesTest {
protected:
    // Tools() outlives a test. One test stores a callback there that holds a pointer to its own
    // shape, so it is reset before the next test runs.
    void TearDown() override { Tools() = ToolState{}; }
    // The first point goes to the constructor before the list is moved into SetPoints. An empty
    // list has no first point, so (0, 0) stands in.
    Poly* Make(int kind, std::vector<POINT> pts, std::vector<POINT> in = {}) {
        auto p = std::make_unique<Poly>(kind, pts.empty() ? POINT{0, 0} : pts[0]);
        p->SetPoints(std::move(pts), std::move(in));
        return static_cast<Poly*>(layer.Add(std::move(p)));
    }
};

// A version 10 record: the common part lacks its last byte, the label position.
std::vector<std::uint8_t> AsVersion10(std::vector<std::uint8_t> bytes) {
    bytes.erase(bytes.begin() + 197);
    // The first four bytes hold the record's length and must follow the erase.
    const std::uint32_t size = std::uint32_t(bytes.size());
    std::memcpy(bytes.data(), &size, 4);
    return bytes;
}

// 40 pixels are 10 micrometres, so this square has an area of 100 and a perimeter of 40.
const std::vector<POINT> kSquare{{0, 0}, {40, 0}, {40, 40}, {0, 40}};

} // namespace

// Every value in micrometres at 4 pixels per micrometre, worked by hand.
TEST_F(PolyTest, PolygonAreaPerimeterAndVertexAngles) {
    // A right triangle with sides 40, 30 and 50 pixels: area 600 / 16 = 37.5, perimeter 120 / 4 =
    // 30.
    Poly* tri = Make(ObjectKind::Polygon, {{0, 0}, {40, 0}, {0, 30}});
    double v = 0;
    ASSERT_TRUE(tri->Values().GetArea(&v));
    EXPECT_DOUBLE_EQ(v, 600.0 / 16);
    ASSERT_TRUE(tri->Values().GetLength(&v));
    EXPECT_DOUBLE_EQ(v, (40 + 50 + 30) / 4.0);
    ASSERT_EQ(tri->Values().GetVertexAngleCount(), 3);
    // The right angle is at (0, 0); the other two are about 36.87 and 53.13 degrees, and all three
    // add up to pi.
    const double expected[3] = {kPi / 2, std::atan2(30, 40), std::atan2(40, 30)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(tri->Values().GetVertexAngle(i, &v));
        EXPECT_NEAR(v, expected[i], 1e-12) << i;
    }
    ASSERT_EQ(tri->Values().GetSegmentCount(), 3);
    ASSERT_TRUE(tri->Values().GetSegmentLength(1, &v));
    EXPECT_DOUBLE_EQ(v, 50 / 4.0);
    ASSERT_TRUE(tri->Values().GetSegmentLength(2, &v)); // the closing edge
    EXPECT_DOUBLE_EQ(v, 30 / 4.0);
    ASSERT_TRUE(tri->Values().GetSegmentLength(-1, &v)); // the last drawn edge
    EXPECT_DOUBLE_EQ(v, 50 / 4.0);
    EXPECT_FALSE(tri->Values().GetSegmentLength(3, &v));
    PointD c;
    ASSERT_TRUE(tri->Values().GetCenter(&c));
    // The mean of the vertices is (40 / 3, 10) pixels, which for a triangle is also the centroid
    // of its area.
    EXPECT_DOUBLE_EQ(c.x, 40.0 / 3 / 4);
    EXPECT_DOUBLE_EQ(c.y, 10.0 / 4);
    ASSERT_TRUE(tri->Values().GetMeanVertexAngle(&v));
    EXPECT_NEAR(v, kPi / 3, 1e-12);
    // A finished polygon has no "current" angle; while drawn it is the angle at the last vertex.
    EXPECT_FALSE(tri->Values().GetAngle(&v));
    // The callback makes the triangle count as the shape being drawn. The angle then expected is
    // the one at (40, 0), where two drawn edges meet; at (0, 30) the closing edge would be needed.
    Tools().isToolShape = [tri](const Shape* s) { return s == tri; };
    ASSERT_TRUE(tri->Values().GetAngle(&v));
    EXPECT_NEAR(v, std::atan2(30, 40), 1e-12);
}

TEST_F(PolyTest, ThreePointRectangle) {
    // Sides 50 (P0-P1) and 30 (P1-P2) turned by atan(4/3).
    Poly* r = Make(ObjectKind::Rectangle, {{0, 0}, {30, 40}, {6, 58}});
    double v = 0;
    ASSERT_TRUE(r->Values().GetArea(&v));
    EXPECT_DOUBLE_EQ(v, 50.0 * 30 / 16);
    ASSERT_TRUE(r->Values().GetLength(&v));
    EXPECT_DOUBLE_EQ(v, 2 * (50.0 + 30) / 4);
    ASSERT_TRUE(r->Values().GetAngle(&v));
    EXPECT_NEAR(v, kPi - std::atan2(40, 30), 1e-12); // y grows downwards
    PointD c;
    ASSERT_TRUE(r->Values().GetCenter(&c));
    // The midpoint of the diagonal from P0 to P2: (3, 29) pixels.
    EXPECT_DOUBLE_EQ(c.x, 3.0 / 4);
    EXPECT_DOUBLE_EQ(c.y, 29.0 / 4);
    // The fourth corner is not stored but follows from the other three: P0 + P2 - P1 = (0 + 6 -
    // 30, 0 + 58 - 40).
    EXPECT_EQ(r->FourthCorner().x, -24);
    EXPECT_EQ(r->FourthCorner().y, 18);
    // The third point stays on the perpendicular through P1 when it is tracked.
    Poly* t = Make(ObjectKind::Rectangle, {{0, 0}, {40, 0}, {40, 0}});
    // The first side lies on y = 0, so the perpendicular through P1 is x = 40 and the mouse at
    // (55, 20) is projected to (40, 20).
    t->Editing().TrackPoint({55, 20}, 0);
    EXPECT_EQ(t->outer[2].x, 40);
    EXPECT_EQ(t->outer[2].y, 20);
}

TEST_F(PolyTest, FivePointEllipseFit) {
    // x^2/40^2 + y^2/20^2 = 1 through (24, 16), centred at (100, 100).
    Poly* e = Make(ObjectKind::Ellipse, {{140, 100}, {60, 100}, {100, 120}, {100, 80}, {124, 116}});
    // (24 / 40)^2 + (16 / 20)^2 = 0.36 + 0.64 = 1, so the fifth point lies on the ellipse and the
    // fit is exact: half axes of 40 and 20 pixels, or 10 and 5 micrometres.
    ASSERT_TRUE(e->fitValid);
    double a = 0, b = 0, v = 0;
    ASSERT_TRUE(e->Values().GetRadiusPair(&a, &b));
    EXPECT_NEAR(a, 10, 1e-9);
    EXPECT_NEAR(b, 5, 1e-9);
    ASSERT_TRUE(e->Values().GetArea(&v));
    EXPECT_NEAR(v, 50 * kPi, 1e-8);
    ASSERT_TRUE(e->Values().GetEccentricity(&v));
    // The axis ratio is 5 / 10, hence 1 - 0.25.
    EXPECT_NEAR(v, std::sqrt(1 - 0.25), 1e-9);
    PointD c;
    ASSERT_TRUE(e->Values().GetCenter(&c));
    EXPECT_NEAR(c.x, 25, 1e-9);
    EXPECT_NEAR(c.y, 25, 1e-9);
    EXPECT_TRUE(e->Editing().HitTest({140, 100}));
    // Without a fill the centre is no hit, although it lies inside.
    EXPECT_FALSE(e->Editing().HitTest({100, 100}));
    // Moving a handle refits; five points on one line give no fit, no area, and are hit only near
    // the points.
    e->Editing().MoveHandle(5, {124, 84}, 0);
    EXPECT_TRUE(e->fitValid);
    // The fifth point moved to its mirror image below the axis, (24, -16) from the centre, so the
    // same ellipse must come out again.
    ASSERT_TRUE(e->Values().GetRadiusPair(&a, &b));
    EXPECT_NEAR(a, 10, 1e-9);
    Poly* h = Make(ObjectKind::Ellipse, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    EXPECT_FALSE(h->fitValid);
    EXPECT_FALSE(h->Values().GetArea(&v));
    EXPECT_TRUE(h->Editing().HitTest({2, 2}));
}

TEST_F(PolyTest, HollownessReportsBothAreasAndTheRatio) {
    // The outer square is 1600 / 16 = 100 and the inner one 400 / 16 = 25, so the inner area is 25
    // percent of the outer.
    Poly* h = Make(ObjectKind::PolygonHollowness, kSquare, {{10, 10}, {30, 10}, {30, 30}, {10, 30}});
    double outer = 0, inner = 0;
    ASSERT_TRUE(h->Values().GetAreaPair(&outer, &inner));
    EXPECT_DOUBLE_EQ(outer, 100);
    EXPECT_DOUBLE_EQ(inner, 25);
    QString t;
    ASSERT_TRUE(h->Values().FormatHollowness(&t));
    EXPECT_EQ(t, QStringLiteral("25.00"));
    MeasureResults r;
    r.request = MeasureResults::kRows;
    // The result list of a hollow polygon must have no perimeter row.
    h->Results().CollectResults(r, false);
    for (const ResultRow& row : r.rows)
        EXPECT_NE(row.caption, lngx_string("ids_perimeter"));
    // The part number is 1 on the inner outline, 0 on the outer one and -1 away from both, as at
    // the common centre.
    EXPECT_EQ(h->Editing().HitTestPart({20, 10}), 1);
    EXPECT_EQ(h->Editing().HitTestPart({20, 0}), 0);
    EXPECT_EQ(h->Editing().HitTestPart({20, 20}), -1);
}

TEST_F(PolyTest, CurvesAndSegmentLines) {
    Poly* curve = Make(ObjectKind::MultipointCurve, {{0, 0}, {30, 40}, {30, 0}});
    double v = 0;
    ASSERT_TRUE(curve->Values().GetLength(&v));
    // A curve is not closed: 50 + 40 = 90 pixels, two segments, and an angle at the middle point
    // alone.
    EXPECT_DOUBLE_EQ(v, 90 / 4.0);
    EXPECT_EQ(curve->Values().GetSegmentCount(), 2);
    ASSERT_EQ(curve->Values().GetVertexAngleCount(), 1);
    ASSERT_TRUE(curve->Values().GetVertexAngle(0, &v));
    EXPECT_NEAR(v, std::atan2(30, 40), 1e-12);

    // A multi-segment line on y = 0 keeps every later point there.
    // As the tool does it: the first click gives the placed point and the one that follows the
    // mouse; each further click tracks the follower there and adds the next one.
    Poly* line = Make(ObjectKind::MultiSegmentLine, {{0, 0}, {0, 0}});
    line->Editing().TrackPoint({10, 0}, 0);
    // False does not mean that the point was refused: the list grows to three. For the free-hand
    // curve below, true marks a sample that was kept.
    EXPECT_FALSE(line->Editing().AddPoint({10, 0}, 0));
    ASSERT_EQ(line->outer.size(), 3u);
    line->Editing().TrackPoint({33, -9}, 0);
    // The follower takes x from the mouse, while y is held on the line: (33, -9) becomes (33, 0).
    EXPECT_EQ(line->outer[2].x, 33);
    EXPECT_EQ(line->outer[2].y, 0);
    EXPECT_FALSE(line->Editing().AddPoint({33, -9}, 0));
    ASSERT_EQ(line->outer.size(), 4u);
    EXPECT_EQ(line->outer[3].y, 0);
    // Handles count from 1, so handle 3 is outer[2]; dragging it to y = 30 must not take it off
    // the line.
    line->Editing().MoveHandle(3, {50, 30}, 0);
    EXPECT_EQ(line->outer[2].y, 0);

    // Free-hand samples closer than 9 pixels are dropped.
    Poly* hand = Make(ObjectKind::RandomCurve, {{0, 0}});
    EXPECT_FALSE(hand->Editing().AddPoint({6, 6}, 0)); // 8.49 pixels
    // A distance of exactly 9 is kept.
    EXPECT_TRUE(hand->Editing().AddPoint({9, 0}, 0));
    // The curve has two points but offers one handle, and moving that handle leaves the second
    // point where it was.
    EXPECT_EQ(hand->Editing().GetHandleCount(), 1);
    hand->Editing().MoveHandle(1, {0, 5}, 0);
    EXPECT_EQ(hand->outer[0].y, 5);
    EXPECT_EQ(hand->outer[1].x, 9);
}

TEST_F(PolyTest, RemovingPointsFollowsTheToolRules) {
    Poly* p = Make(ObjectKind::Polygon, {{0, 0}, {10, 0}, {10, 10}});
    EXPECT_FALSE(p->RemoveLastPoint()); // a polygon keeps three points
    Poly* h = Make(ObjectKind::PolygonHollowness, {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 41}});
    EXPECT_TRUE(h->RemoveLastPoint());
    EXPECT_TRUE(h->innerActive); // the next clicks draw the inner polygon
    h->inner = {{10, 10}, {20, 10}};
    // Two inner points do not survive this call: it returns false and empties the inner list.
    EXPECT_FALSE(h->RemoveLastPoint());
    EXPECT_TRUE(h->inner.empty());
    // Deleting a corner of a triangle leaves it unchanged, for the same minimum of three points.
    p->DeletePoint(0, 0);
    EXPECT_EQ(p->outer.size(), 3u);
}

TEST_F(PolyTest, HitTestsOutlinesAndFills) {
    Poly* open = Make(ObjectKind::Polygon, kSquare);
    EXPECT_TRUE(open->Editing().HitTest({0, 20})); // the closing edge
    EXPECT_FALSE(open->Editing().HitTest({20, 20}));
    open->fillFlag = 1;
    EXPECT_TRUE(open->Editing().HitTest({20, 20}));
    Poly* rect = Make(ObjectKind::Rectangle, {{0, 0}, {30, 40}, {6, 58}});
    rect->fillFlag = 1;
    // (3, 29) is the centre of the turned rectangle. (30, 10) is inside its bounding box but
    // outside its sides, so a test on the bounds alone would wrongly hit.
    EXPECT_TRUE(rect->Editing().HitTest({3, 29}));
    EXPECT_FALSE(rect->Editing().HitTest({30, 10}));
    // The bounds may touch the right and bottom of the test rectangle; one pixel less and the
    // shape no longer fits.
    EXPECT_TRUE(open->IsInRect({0, 0, 40, 40}));
    EXPECT_FALSE(open->IsInRect({0, 0, 39, 40}));
}

TEST_F(PolyTest, MovesStayInsideTheImage) {
    Poly* p = Make(ObjectKind::Polygon, {{10, 10}, {50, 10}, {50, 50}});
    // The shift is cut to what the image allows: -10 in x, because the leftmost point is at 10,
    // and +350 in y, because the lowest point is at 50 and the limit is 400.
    p->Editing().Move({-30, 500}, 0);
    EXPECT_EQ(p->outer[0].x, 0);
    EXPECT_EQ(p->outer[2].y, 400);
    EXPECT_EQ(p->bounds.left, 0);
    EXPECT_EQ(p->bounds.bottom, 400);
}

TEST_F(PolyTest, RecordsRoundTripForEveryKind) {
    const std::vector<Poly*> all = {
        Make(ObjectKind::Rectangle, {{0, 0}, {30, 40}, {6, 58}}),
        Make(ObjectKind::Ellipse, {{140, 100}, {60, 100}, {100, 120}, {100, 80}, {124, 116}}),
        Make(ObjectKind::Polygon, kSquare),
        Make(ObjectKind::RandomCurve, {{0, 0}, {-9, 30}, {300, 2}}),
        Make(ObjectKind::MultipointCurve, {{1, 2}, {3, 4}}),
        Make(ObjectKind::MultiSegmentLine, {{0, 0}, {10, 0}, {30, 0}}),
        Make(ObjectKind::PolygonHollowness, kSquare, {{10, 10}, {30, 10}, {30, 30}}),
    };
    for (Poly* p : all) {
        p->SetName(QStringLiteral("P"));
        // Writes the points relative to (5, 7), so x reads back 5 lower.
        const auto bytes = RecordBytes(*p, 5, 7);
        auto back = ReadRecordBytes(bytes, &layer);
        auto* q = dynamic_cast<Poly*>(back.get());
        ASSERT_TRUE(q) << p->storedKind();
        EXPECT_EQ(q->storedKind(), p->storedKind());
        ASSERT_EQ(q->outer.size(), p->outer.size());
        EXPECT_EQ(q->outer[1].x, p->outer[1].x - 5);
        EXPECT_EQ(q->inner.size(), p->inner.size());
        EXPECT_EQ(q->fitValid, p->fitValid);
        // The object read back already holds the shifted points, so writing it without an offset
        // must give the same bytes.
        EXPECT_EQ(RecordBytes(*q), RecordBytes(*p, 5, 7));
        // Every shorter cut of the record fails to read.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
            // The length field is set to the cut size, so that a failure comes from the missing
            // data and not from a wrong length. Below four bytes there is no room for the field.
            if (part.size() >= 4) {
                const std::uint32_t size = std::uint32_t(part.size());
                std::memcpy(part.data(), &size, 4);
            }
            // (A three-point rectangle cut before its tag is a whole two-point record.)
            EXPECT_FALSE(dynamic_cast<Poly*>(ReadRecordBytes(part, &layer).get()))
                << p->storedKind() << " cut " << cut;
        }
        // Version 10 lacks the label position.
        auto old = ReadRecordBytes(AsVersion10(RecordBytes(*p)), &layer, 10);
        ASSERT_TRUE(dynamic_cast<Poly*>(old.get()));
        EXPECT_EQ(static_cast<Poly*>(old.get())->outer.size(), p->outer.size());
    }
    // The three-point rectangle ends with its tag and still reads as a Poly.
    const auto rect = RecordBytes(*all[0]);
    EXPECT_EQ(std::memcmp(rect.data() + rect.size() - 4, "POLY", 4), 0);
    EXPECT_EQ(RecordBytes(*all[0]).size(), 206u + 8 * 3);
    // A free-hand curve takes 4 bytes per point, two 16-bit values, where the rectangle and the
    // hollow polygon take 8.
    EXPECT_EQ(RecordBytes(*all[3]).size(), 202u + 4 * 3);
    EXPECT_EQ(RecordBytes(*all[6]).size(), 206u + 8 * 4 + 8 * 3);
}

TEST_F(PolyTest, RandomCurveBeyondSixteenBitsIsWrittenWide) {
    Poly* far = Make(ObjectKind::RandomCurve, {{0, 0}, {40000, 10}});
    // 40000 is above 32767, so the short form cannot hold it and the shape asks for the wider
    // version, with 8 bytes per point.
    EXPECT_EQ(far->RequiredRecordVersion(), kWideCurveRecordVersion);
    const auto bytes = RecordBytes(*far);
    EXPECT_EQ(bytes.size(), 202u + 8 * 2);
    auto back = ReadRecordBytes(bytes, &layer, kWideCurveRecordVersion);
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<Poly*>(back.get())->outer[1].x, 40000);
    // A version 12 record holds the low 16 bits, read back sign-extended.
    Poly* near = Make(ObjectKind::RandomCurve, {{0, 0}, {-3, 10}});
    EXPECT_EQ(near->RequiredRecordVersion(), kRecordVersion);
    auto v12 = RecordBytes(*near);
    const std::int16_t wrapped = std::int16_t(40000 - 65536);
    // The points start at byte 202 and take 4 bytes here, so this is x of the second point. 40000
    // - 65536 = -25536 is what the reader must return.
    std::memcpy(v12.data() + 202 + 4, &wrapped, 2);
    back = ReadRecordBytes(v12, &layer);
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<Poly*>(back.get())->outer[1].x, 40000 - 65536);
    // Versions 1 to 5 held 32-bit curve points.
    auto v5 = AsVersion10(RecordBytes(*Make(ObjectKind::Polygon, {{0, 0}, {7, 8}})));
    const std::int32_t curveKind = ObjectKind::RandomCurve;
    std::memcpy(v5.data() + 4, &curveKind, 4);
    back = ReadRecordBytes(v5, &layer, 5);
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<Poly*>(back.get())->outer[1].y, 8);
}

TEST_F(PolyTest, OversizedPointCountsFail) {
    Poly* p = Make(ObjectKind::Polygon, kSquare);
    auto bytes = RecordBytes(*p);
    // The point count is at byte 198, right after the common part. One above the limit must fail
    // although the rest of the record is intact.
    const std::uint32_t huge = Poly::kMaxRecordPoints + 1;
    std::memcpy(bytes.data() + 198, &huge, 4);
    EXPECT_FALSE(ReadRecordBytes(bytes, &layer));
    // Read as unsigned this is 4294967295; it must be refused as well.
    const std::int32_t negative = -1;
    std::memcpy(bytes.data() + 198, &negative, 4);
    EXPECT_FALSE(ReadRecordBytes(bytes, &layer));
}

TEST_F(PolyTest, LabelTextsByLabelType) {
    Poly* p = Make(ObjectKind::Polygon, kSquare);
    QString t;
    // This label type joins the area and the perimeter with a semicolon. The text after the first
    // number is left open.
    p->labelType = 14;
    ASSERT_TRUE(p->Drawing().GetValueText(&t));
    EXPECT_TRUE(t.startsWith(QStringLiteral("100.00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("; 40.00"))) << t.toStdString();
    Poly* h = Make(ObjectKind::PolygonHollowness, kSquare, {{10, 10}, {30, 10}, {30, 30}, {10, 30}});
    // The label adds a percent sign that FormatHollowness leaves out.
    h->labelType = 21;
    ASSERT_TRUE(h->Drawing().GetValueText(&t));
    EXPECT_EQ(t, QStringLiteral("25.00%"));
    Poly* line = Make(ObjectKind::MultiSegmentLine, {{0, 0}, {40, 0}, {80, 0}});
    // Both segments are 40 pixels, 10 micrometres, which is the value expected after the
    // semicolon; the whole line would be 20.
    line->labelType = 19;
    ASSERT_TRUE(line->Drawing().GetValueText(&t));
    EXPECT_TRUE(t.contains(QStringLiteral("; 10.00"))) << t.toStdString();
}

TEST_F(PolyTest, DrawsEveryKindWithinItsBounds) {
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int kind : {ObjectKind::Rectangle, ObjectKind::Polygon, ObjectKind::RandomCurve}) {
        // One set of points serves the three kinds, since the edge from (100, 100) to (200, 100),
        // probed at (150, 100), belongs to all of them.
        Poly* p = Make(kind, {{100, 100}, {200, 100}, {200, 200}});
        // A COLORREF has red in its low byte, so 0x0000FF is drawn as QColor(255, 0, 0).
        p->pen.lopnColor = 0x0000FF;
        p->Drawing().Draw(painter, true);
    }
    Poly* e = Make(ObjectKind::Ellipse, {{340, 300}, {260, 300}, {300, 320}, {300, 280}, {324, 316}});
    e->pen.lopnColor = 0x0000FF;
    e->Drawing().Draw(painter, true);
    painter.end();
    EXPECT_EQ(image.pixelColor(150, 100), QColor(255, 0, 0));
    bool vertex = false; // the fitted ellipse passes its first point
    // Two pixels to either side allow for the way the curve falls on the pixel grid.
    for (int x = 338; x <= 342; ++x)
        vertex = vertex || image.pixelColor(x, 300) == QColor(255, 0, 0);
    EXPECT_TRUE(vertex);
    EXPECT_EQ(image.pixelColor(300, 300), QColor(Qt::white));
}

// The same figures measured by OpenCV: polygon area and perimeter, and the ellipse through five
// points (in pixels; the object's values are in micrometres, 4 pixels each).
TEST_F(PolyTest, AgreesWithOpenCv) {
    const std::vector<POINT> pts{{20, 20}, {120, 30}, {90, 110}, {30, 90}, {10, 50}};
    Poly* p = Make(ObjectKind::Polygon, pts);
    std::vector<cv::Point> contour;
    for (const POINT& q : pts)
        contour.emplace_back(q.x, q.y);
    double v = 0;
    ASSERT_TRUE(p->Values().GetArea(&v));
    // Scaled back to square pixels, the unit of the contour.
    EXPECT_NEAR(v * 16, cv::contourArea(contour), 1e-9);
    ASSERT_TRUE(p->Values().GetLength(&v));
    EXPECT_NEAR(v * 4, cv::arcLength(contour, true), 1e-5); // OpenCV sums in single precision
    const std::vector<POINT> onEllipse{{140, 100}, {60, 100}, {100, 120}, {100, 80}, {124, 116}};
    Poly* e = Make(ObjectKind::Ellipse, onEllipse);
    std::vector<cv::Point2f> five;
    for (const POINT& q : onEllipse)
        five.emplace_back(float(q.x), float(q.y));
    const cv::RotatedRect fit = cv::fitEllipse(five);
    double a = 0, b = 0;
    ASSERT_TRUE(e->Values().GetRadiusPair(&a, &b));
    // fitEllipse returns full axes in pixels and does not say which of width and height is the
    // longer, hence the factor 4 * 2 and the max and min.
    EXPECT_NEAR(a * 4 * 2, std::max(fit.size.width, fit.size.height), 0.01);
    EXPECT_NEAR(b * 4 * 2, std::min(fit.size.width, fit.size.height), 0.01);
    EXPECT_NEAR(e->fit.centre.x, fit.center.x, 0.01);
    EXPECT_NEAR(e->fit.centre.y, fit.center.y, 0.01);
}
