/*
 * Exercises the shapes placed with a few points (rectangles, ellipses, lines, arrows, points and
 * angles) through their values, hit tests, edits, records and drawing. Shapes are built on a 200 x
 * 200 fake layer and then driven through the same calls as interactive placing: construct, track
 * the second point, add further points. Record tests serialize a shape, alter bytes or the version
 * where needed, and hand the result to the factory, which picks the class. Coordinates are image
 * pixels with y growing downwards, and the modifier argument of the editing calls is 4 for Shift
 * and 8 for Control.
 */
#include "measure/objects/angle_shape.h"
#include "measure/objects/point_shape.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/shape_factory.h"
#include "measure/objects/shape_record.h"
#include "measure/objects/units.h"
#include "test_shapes.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

class TwoPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests below change the current length unit and the label options, which live outside the
        // fixture, so the settings are put back before each one.
        ResetMeasureSettings(0);
        layer.imageRect = {0, 0, 200, 200};
    }
    Rect* AddRect(std::uint32_t subtype, RECT r) {
        return static_cast<Rect*>(layer.Add(std::make_unique<Rect>(subtype, r)));
    }
    FakeLayer layer;
};

// Also checks that the announced size equals the bytes written. The checks are EXPECT because
// googletest's fatal ASSERT macros cannot be used in a function that returns a value.
std::vector<std::uint8_t> RecordOf(const Shape& s, int ox = 0, int oy = 0) {
    ByteWriter w;
    EXPECT_TRUE(s.Serialize(w, ox, oy));
    EXPECT_EQ(w.size(), s.GetSerializedSize());
    return w.bytes();
}

// A record that yields a shape must also have been consumed to its last byte; leftovers would put
// the reader in the wrong place for a following record. Returns null when the factory refuses the
// record.
std::unique_ptr<Shape> Read(const std::vector<std::uint8_t>& bytes, ShapeOwner* layer, int version = 12) {
    ByteReader in(bytes.data(), bytes.size());
    auto s = CreateShapeFromRecord(in, version, layer);
    if (s) {
        EXPECT_EQ(in.remaining(), 0u);
    }
    return s;
}

} // namespace

struct ValueCase {
    std::uint32_t subtype;
    RECT r;
    bool hasArea;
    double area;
    bool hasLength;
    double length;
};

TEST_F(TwoPointTest, MeasuredValuesMatchHandGeometry) {
    const double pi = std::numbers::pi;
    // Ellipse 40 x 20: a = 20, b = 10, lambda = 1/9.
    const double lambda = 1.0 / 9.0;
    // Ramanujan's approximation for the perimeter of an ellipse, pi (a + b)(1 + 3 lambda / (10 +
    // sqrt(4 - 3 lambda))), with lambda = ((a - b) / (a + b))^2 = (10 / 30)^2. The tolerance of
    // 1e-9 ties the shape to this formula, so another approximation would fail here.
    const double ellipsePerimeter = pi * 30 * (1 + 3 * lambda / (10 + std::sqrt(4 - 3 * lambda)));
    const ValueCase cases[] = {
        {kRectRectangle, {10, 20, 40, 60}, true, 30.0 * 40.0, true, 140},
        {kRectRectangle, {40, 60, 10, 20}, true, 1200, true, 140}, // placed backwards
        {kRectEllipse, {0, 0, 40, 20}, true, 40.0 * 20.0 * pi / 4, true, ellipsePerimeter},
        {kRectEllipse, {5, 0, 5, 30}, true, 0, true, 60}, // on one vertical: twice the height
        {kRectLine, {0, 0, 30, 40}, false, 0, true, 50},
        {kRectLine3P, {0, 0, 0, 12}, false, 0, true, 12},
        {kRectArrow, {0, 0, 30, 40}, false, 0, false, 0},
    };
    for (const ValueCase& c : cases) {
        Rect* s = AddRect(c.subtype, c.r);
        // The output is compared only after a call that returned true; a kind without the value,
        // such as the arrow, reports false for it.
        double v = -1;
        EXPECT_EQ(s->Values().GetArea(&v), c.hasArea) << c.subtype;
        if (c.hasArea) {
            EXPECT_NEAR(v, c.area, 1e-9) << c.subtype;
        }
        EXPECT_EQ(s->Values().GetLength(&v), c.hasLength) << c.subtype;
        if (c.hasLength) {
            EXPECT_NEAR(v, c.length, 1e-9) << c.subtype;
        }
    }
}

TEST_F(TwoPointTest, AnglesCentresAndEccentricity) {
    double v = 0;
    // Screen y falls from 10 to 0, so the angle counts upwards as positive: 45 degrees.
    EXPECT_TRUE(AddRect(kRectLine, {0, 10, 10, 0})->Values().GetAngle(&v)); // up and right on screen
    EXPECT_NEAR(v, std::numbers::pi / 4, 1e-12);
    // Drawn downwards, yet the result is +90 degrees and not -90.
    EXPECT_TRUE(AddRect(kRectLine, {0, 0, 0, 10})->Values().GetAngle(&v));
    EXPECT_NEAR(v, std::numbers::pi / 2, 1e-12);
    Rect* e = AddRect(kRectEllipse, {0, 0, 10, 20});
    ASSERT_TRUE(e->Values().GetEccentricity(&v));
    // Semi-axes 5 and 10 give sqrt(1 - (5 / 10)^2), about 0.866. The ellipse of zero width on the
    // next line has no eccentricity, and the call fails.
    EXPECT_NEAR(v, std::sqrt(1 - 0.25), 1e-12);
    EXPECT_FALSE(AddRect(kRectEllipse, {5, 0, 5, 30})->Values().GetEccentricity(&v));
    PointD c;
    EXPECT_FALSE(e->Values().GetEndPoint1(&c)); // an ellipse has no end points
    ASSERT_TRUE(e->Values().GetCenter(&c));
    EXPECT_DOUBLE_EQ(c.x, 5);
    EXPECT_DOUBLE_EQ(c.y, 10);
    double a = 0, b = 0;
    // The pair comes as half the width, then half the height, not sorted by size.
    ASSERT_TRUE(e->Values().GetRadiusPair(&a, &b));
    EXPECT_DOUBLE_EQ(a, 5);
    EXPECT_DOUBLE_EQ(b, 10);
    layer.calibration = 1000; // 1000 px per metre: 1 px per mm
    SetCurrentLengthUnit(1);
    double w = 0;
    Rect* r = AddRect(kRectRectangle, {0, 0, 20, 10});
    ASSERT_TRUE(r->Values().GetWidth(&w));
    EXPECT_NEAR(w, 20 / r->GetUnitScale(), 1e-12);
}

// A vertical base has no finite slope, so it needs its own check. The dimension line runs parallel
// to the base through the third point: with the base at x = 10 and the third point at (30, 70), it
// goes from (30, 10) to (30, 50). Only the x of the third point counts here; its y of 70 lies
// beyond the base and changes nothing.
TEST_F(TwoPointTest, ThreePointLineWithVerticalBase) {
    Rect* s = AddRect(kRectLine3P, {10, 10, 10, 50});
    PointD f;
    EXPECT_FALSE(s->Values().GetEndPoint1(&f)); // third point not placed
    EXPECT_FALSE(s->Editing().HitTest({10, 30}));
    EXPECT_TRUE(s->Editing().AddPoint({30, 70}, 0));
    // The shape is complete after one added point, so a second one is refused.
    EXPECT_FALSE(s->Editing().AddPoint({30, 70}, 0));
    ASSERT_TRUE(s->Values().GetEndPoint1(&f));
    EXPECT_DOUBLE_EQ(f.x, 30);
    EXPECT_DOUBLE_EQ(f.y, 10);
    ASSERT_TRUE(s->Values().GetEndPoint2(&f));
    EXPECT_DOUBLE_EQ(f.x, 30);
    EXPECT_DOUBLE_EQ(f.y, 50);
    double len = 0;
    ASSERT_TRUE(s->Values().GetLength(&len));
    EXPECT_DOUBLE_EQ(len, 40);
    EXPECT_TRUE(s->Editing().HitTest({30, 30}));  // on the dimension line
    EXPECT_TRUE(s->Editing().HitTest({20, 10}));  // on an extension line
    EXPECT_TRUE(s->Editing().HitTest({36, 10}));  // within the overshoot
    EXPECT_FALSE(s->Editing().HitTest({10, 30})); // the base itself is not drawn
}

TEST_F(TwoPointTest, ObliqueThreePointLineWithThirdOnBaseIsThePlainSegment) {
    Rect* s = AddRect(kRectLine3P, {0, 0, 40, 40});
    // (20, 20) lies on the 45 degree base itself, so the dimension line falls on the base and the
    // extension lines have no length.
    s->Editing().AddPoint({20, 20}, 0);
    EXPECT_TRUE(s->Editing().HitTest({30, 30}));
    EXPECT_FALSE(s->Editing().HitTest({30, 10}));
}

// With a pen of width 1 a click 3 pixels off the left edge still hits, while one 5 pixels off
// misses. The fill flag decides whether the interior counts, so it is set explicitly before the
// checks that depend on it.
TEST_F(TwoPointTest, RectangleAndEllipseHitTests) {
    Rect* r = AddRect(kRectRectangle, {20, 20, 60, 60});
    r->fillFlag = 0;
    r->pen.lopnWidth.x = 1;
    EXPECT_TRUE(r->Editing().HitTest({20, 40}));
    EXPECT_TRUE(r->Editing().HitTest({23, 40}));
    EXPECT_FALSE(r->Editing().HitTest({40, 40})); // hollow
    EXPECT_FALSE(r->Editing().HitTest({15, 40}));
    r->fillFlag = 1;
    EXPECT_TRUE(r->Editing().HitTest({40, 40}));
    Rect* e = AddRect(kRectEllipse, {100, 100, 140, 120});
    e->fillFlag = 0;
    e->pen.lopnWidth.x = 1;
    EXPECT_TRUE(e->Editing().HitTest({100, 110}));
    EXPECT_TRUE(e->Editing().HitTest({120, 100}));
    EXPECT_FALSE(e->Editing().HitTest({120, 110})); // centre of a hollow ellipse
    EXPECT_FALSE(e->Editing().HitTest({101, 101})); // the box corner is outside the ellipse
    EXPECT_FALSE(AddRect(kRectEllipse, {5, 5, 5, 30})->Editing().HitTest({5, 10})); // empty never hit
}

TEST_F(TwoPointTest, HandleEdits) {
    Rect* v = AddRect(kRectVLine, {50, 10, 50, 40});
    // Handle 2 is the end point. The edits build on one another: this call leaves the bottom at
    // 60, and the next one moves both ends to x = 70 without touching the top.
    v->Editing().MoveHandle(2, {70, 60}, 0); // without Control only the length changes
    EXPECT_EQ(v->bounds.right, 50);
    EXPECT_EQ(v->bounds.bottom, 60);
    v->Editing().MoveHandle(2, {70, 60}, 8); // Control shifts the line sideways
    EXPECT_EQ(v->bounds.left, 70);
    EXPECT_EQ(v->bounds.right, 70);
    EXPECT_EQ(v->bounds.top, 10);

    Rect* l = AddRect(kRectLine, {10, 10, 20, 20});
    l->Editing().MoveHandle(2, {500, 30}, 0); // clamped into the image
    EXPECT_EQ(l->bounds.right, 200);
    EXPECT_EQ(l->bounds.bottom, 30);
    EXPECT_EQ(l->bounds.left, 10);

    Rect* r = AddRect(kRectRectangle, {10, 10, 10, 10});
    // Shift ties the right side to the left one at 10, so only y follows the mouse; Control below
    // ties the bottom to the top in the same way.
    r->Editing().TrackPoint({40, 30}, 4); // Shift: zero width
    EXPECT_EQ(r->bounds.right, 10);
    EXPECT_EQ(r->bounds.bottom, 30);
    r->Editing().TrackPoint({40, 35}, 8); // Control: zero height
    EXPECT_EQ(r->bounds.right, 40);
    EXPECT_EQ(r->bounds.bottom, 10);

    Rect* t = AddRect(kRectLine3P, {10, 10, 10, 50});
    t->Editing().AddPoint({30, 30}, 0);
    t->Editing().MoveHandle(3, {250, 30}, 0); // the third point is not clamped
    EXPECT_EQ(t->third.x, 250);
    // The third point at x = 250 is already outside the 200 pixel image, so the move is not
    // limited: 250 - 5 = 245, and the base goes from 10 to 5.
    t->Editing().Move({-5, 0}, 0); // third point outside: the whole offset applies
    EXPECT_EQ(t->bounds.left, 5);
    EXPECT_EQ(t->third.x, 245);
}

// Compares the bytes of the shape that was read with the bytes it came from, so a field lost or
// altered on the way shows up without naming it. This works only if the shape starts with values
// its kind keeps, which is why the arrows depend on the kind.
TEST_F(TwoPointTest, RecordsRoundTripThroughTheFactory) {
    for (std::uint32_t sub : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        Rect* s = AddRect(sub, {12, 34, 56, 78});
        s->SetName(QStringLiteral("obj%1").arg(sub));
        s->labelType = 11;
        // Only the kinds that keep arrows read them back.
        s->startArrow = (s->IsLine() || s->IsLine3P()) ? 2 : 0;
        s->endArrow = s->IsLine3P() ? 2 : (sub > 2 ? 1 : 0);
        s->valueLabelOffset[1] = {-3, 4};
        if (s->IsLine3P())
            s->Editing().AddPoint({90, 10}, 0);
        const auto bytes = RecordOf(*s);
        // The three-point line stores its third point as two more 4-byte coordinates, 226 + 8 =
        // 234.
        EXPECT_EQ(bytes.size(), s->IsLine3P() ? 234u : 226u);
        auto back = Read(bytes, &layer);
        ASSERT_TRUE(back) << sub;
        auto* r = dynamic_cast<Rect*>(back.get());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->subtype(), sub);
        EXPECT_EQ(RecordOf(*r), bytes) << sub;
    }
    Point p({7, 9});
    // This point is not added to the layer, which would hand its ownership over, so the link to
    // the layer is set by hand.
    p.layer = &layer;
    p.size = 5;
    const auto bytes = RecordOf(p);
    EXPECT_EQ(bytes.size(), 202u);
    auto back = Read(bytes, &layer);
    ASSERT_TRUE(dynamic_cast<Point*>(back.get()));
    EXPECT_EQ(RecordOf(*back), bytes);
}

// Out-of-range styles are written unchanged and corrected by the reader. For the arrow 7 becomes
// 2. For the three-point line both 9 and 0 become 2, so this is more than an upper limit: such a
// line does not come back without heads.
TEST_F(TwoPointTest, ArrowStylesAreClampedOnReading) {
    Rect* a = AddRect(kRectArrow, {0, 0, 10, 10});
    a->endArrow = 7;
    auto back = Read(RecordOf(*a), &layer);
    EXPECT_EQ(static_cast<Rect*>(back.get())->endArrow, 2);
    Rect* t = AddRect(kRectLine3P, {0, 0, 10, 10});
    t->Editing().AddPoint({5, 0}, 0);
    t->startArrow = 9;
    t->endArrow = 0;
    back = Read(RecordOf(*t), &layer);
    EXPECT_EQ(static_cast<Rect*>(back.get())->startArrow, 2);
    EXPECT_EQ(static_cast<Rect*>(back.get())->endArrow, 2);
}

TEST_F(TwoPointTest, Version3LineHasEightIgnoredBytes) {
    // A version 3 record: 60-byte common part, subtype, 8 ignored bytes, arrows.
    ByteWriter w;
    // The 20 bytes after the common part are the subtype (4), the ignored bytes (8) and the two
    // arrow styles (8).
    w.U32(60 + 20);
    w.I32(3);
    for (int v : {1, 2, 30, 40})
        w.I32(v);
    w.Zeros(60 - 24);
    w.U32(kRectLine);
    // Filled with -1 instead of zeros, so that a reader taking these bytes for a label offset
    // would fail the check for 0 below.
    w.I32(-1);
    w.I32(-1);
    w.I32(1);
    w.I32(4);
    auto s = Read(w.bytes(), &layer, 3);
    auto* r = dynamic_cast<Rect*>(s.get());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->startArrow, 1);
    EXPECT_EQ(r->endArrow, 4);
    EXPECT_EQ(r->valueLabelOffset[0].x, 0);
    EXPECT_EQ(r->bounds.right, 30);
}

TEST_F(TwoPointTest, FactoryRefusesTailsThatDoNotFitTheirClass) {
    BoxShape box({1, 2, 3, 4}); // a scale-bar record whose tail is not a scale bar's
    box.extra = 0x5A5A5A5A;
    auto bytes = RecordOf(box);
    // Byte 4 is the low byte of the kind, which follows the 4-byte size. After two bytes are
    // appended, the size in byte 0 is brought up to date, so that the record is refused for its
    // tail and not for a wrong length.
    bytes[4] = 15;
    bytes.push_back(0xEE);
    bytes.push_back(0x01);
    bytes[0] = std::uint8_t(bytes.size());
    EXPECT_FALSE(Read(bytes, &layer));

    // A rectangle-kind record ending in the polygon tag is a three-point rectangle, never read as a
    // two-point one (this one's tail is no point list and fails).
    Rect* r = AddRect(kRectRectangle, {0, 0, 5, 5});
    auto rb = RecordOf(*r);
    std::memcpy(rb.data() + rb.size() - 4, "POLY", 4);
    // The cast gives null both for a refused record and for a shape of another class, so this
    // rules out only the two-point reading.
    EXPECT_FALSE(dynamic_cast<Rect*>(Read(rb, &layer).get()));
}

// Separates two outcomes. A well-formed record of an unknown kind gives no shape, but the reader
// moves past it, so a following record could still be read; a damaged one merely has to give no
// shape.
TEST_F(TwoPointTest, FactoryRejectsUnknownKindsAndDamagedRecords) {
    Rect* r = AddRect(kRectLine, {0, 0, 5, 5});
    auto bytes = RecordOf(*r);
    for (std::uint8_t kind : {2, 4, 14, 18, 24}) {
        auto b = bytes;
        b[4] = kind;
        ByteReader in(b.data(), b.size());
        EXPECT_FALSE(CreateShapeFromRecord(in, 12, &layer));
        EXPECT_EQ(in.pos(), b.size()); // skipped whole
    }
    EXPECT_FALSE(Read(bytes, nullptr)); // no layer
    // Unlike the text test, the size field keeps its old value here, so from 4 bytes on the record
    // claims more than the buffer holds. The loop starts at 0 to cover an empty buffer too.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        std::vector<std::uint8_t> shortBytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        ByteReader in(shortBytes.data(), shortBytes.size());
        EXPECT_FALSE(CreateShapeFromRecord(in, 12, &layer)) << cut;
    }
    auto bad = bytes;
    // Offset 198 is the first byte after the common part, where the subtype begins.
    bad[198] = 77; // no such subtype
    EXPECT_FALSE(Read(bad, &layer));
}

TEST_F(TwoPointTest, PointHitsHandlesAndLabel) {
    auto* p = static_cast<Point*>(layer.Add(std::make_unique<Point>(POINT{0, 0})));
    p->size = 2;
    layer.mapping = {4, 1, 0, 0};
    // Hit tests use image pixels, so the view scale of 4 has no effect: size 2 reaches to (2, 2)
    // but not to x = 3.
    EXPECT_TRUE(p->Editing().HitTest({2, 2}));
    EXPECT_FALSE(p->Editing().HitTest({3, 0}));
    p->Editing().MoveHandle(1, {-10, -10}, 0); // at the corner already: no change, no notice
    EXPECT_TRUE(layer.changes.empty());
    p->Editing().MoveHandle(1, {300, 5}, 0);
    EXPECT_EQ(p->position().x, 200);
    EXPECT_EQ(p->position().y, 5);
    QPoint anchor;
    EXPECT_EQ(p->Drawing().GetLabelAnchor(&anchor), 6);
    // The anchor is in view pixels, at the top of the vertical arm: x = 200 * 4 = 800 and y = (5 -
    // 2) * 4 = 12.
    EXPECT_EQ(anchor, QPoint(800, 12));
    // The whole cross has to lie inside: around (200, 5) with size 2 it starts at x = 198, so a
    // rectangle starting at 199 is too narrow.
    EXPECT_TRUE(p->IsInRect({198, 3, 202, 7}));
    EXPECT_FALSE(p->IsInRect({199, 3, 202, 7}));
}

TEST_F(TwoPointTest, DrawingPutsPixelsWhereTheGeometryIs) {
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The name is switched off here and the label types are set to 0 below, so that no text can
    // cover the pixels being checked.
    Options().labelName = false;
    Rect* r = AddRect(kRectRectangle, {20, 20, 60, 50});
    // Pen colours are COLORREF values, 0x00BBGGRR, so 0x0000FF is red, whereas qRgb takes red
    // first.
    r->pen = LOGPEN{0, {1, 0}, 0x0000FF}; // red
    r->fillFlag = 0;
    r->labelType = 0;
    Rect* l = AddRect(kRectLine, {100, 100, 180, 100});
    l->pen = LOGPEN{0, {1, 0}, 0x00FF00};
    l->startArrow = 0;
    l->endArrow = 2; // filled head at the right end
    l->labelType = 0;
    {
        QPainter painter(&img);
        r->Drawing().Draw(painter, true);
        l->Drawing().Draw(painter, true);
    }
    EXPECT_EQ(img.pixel(40, 20), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(20, 35), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(40, 35), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(140, 100), qRgb(0, 255, 0));
    // 8 pixels back from the tip and 3 below the line, covered only by the head; the last check
    // takes the same distance below the bare shaft and must find white.
    EXPECT_EQ(img.pixel(172, 103), qRgb(0, 255, 0)); // inside the filled head
    EXPECT_EQ(img.pixel(140, 103), qRgb(255, 255, 255));
}

// Writes a picture to the working directory for viewing by eye, so that directory must be
// writable. Only one pixel is checked, which means a change in the look of the other shapes does
// not fail this test.
TEST_F(TwoPointTest, PictureOfEveryKind) {
    layer.imageRect = {0, 0, 400, 300};
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    std::vector<Shape*> shapes;
    auto add = [&](std::uint32_t sub, RECT rc, COLORREF c) {
        Rect* s = AddRect(sub, rc);
        s->pen = LOGPEN{0, {2, 0}, c};
        shapes.push_back(s);
        return s;
    };
    add(kRectRectangle, {20, 20, 120, 80}, 0x0000FF)->labelType = 9;
    add(kRectEllipse, {150, 20, 260, 90}, 0x008000)->labelType = 3;
    add(kRectLine, {20, 120, 140, 160}, 0xFF0000)->startArrow = 1;
    add(kRectVLine, {170, 110, 170, 180}, 0x800080)->endArrow = 5;
    add(kRectHLine, {200, 130, 300, 130}, 0x008080)->endArrow = 3;
    add(kRectArrow, {300, 30, 380, 90}, 0x000000);
    Rect* t = add(kRectLine3P, {40, 220, 140, 260}, 0x0080FF);
    t->startArrow = t->endArrow = 2;
    t->Editing().AddPoint({80, 200}, 0);
    auto* p = static_cast<Point*>(layer.Add(std::make_unique<Point>(POINT{300, 240})));
    p->pen = LOGPEN{0, {1, 0}, 0xFF00FF};
    p->size = 8;
    p->labelType = 1;
    shapes.push_back(p);
    // A three-point angle needs one added point after tracking, a four-point angle two; an
    // unfinished angle has no value to show in its label.
    auto* a3 = static_cast<Angle*>(layer.Add(std::make_unique<Angle>(false, POINT{230, 200})));
    a3->Editing().TrackPoint({270, 270}, 0);
    a3->Editing().AddPoint({200, 280}, 0);
    a3->pen = LOGPEN{0, {2, 0}, 0x404040};
    a3->labelType = 8;
    shapes.push_back(a3);
    auto* a4 = static_cast<Angle*>(layer.Add(std::make_unique<Angle>(true, POINT{330, 150})));
    a4->Editing().TrackPoint({360, 170}, 0);
    a4->Editing().AddPoint({390, 150}, 0);
    a4->Editing().AddPoint({385, 180}, 0);
    a4->pen = LOGPEN{0, {1, 0}, 0x0000A0};
    a4->arrow = 2;
    a4->labelType = 8;
    shapes.push_back(a4);
    {
        QPainter painter(&img);
        for (Shape* s : shapes)
            s->Drawing().Draw(painter, true);
    }
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("measure_two_point_objects.png"));
    ASSERT_TRUE(img.save(path));
    // The arm spans y = 232 to 248 around the centre at 240, so 236 lies on its upper half.
    EXPECT_EQ(img.pixel(300, 236), qRgb(255, 0, 255)); // the point's vertical arm
}

namespace {

// Builds a finished angle in the order the mouse would: the first point through the constructor,
// the second by tracking, the rest by adding. The list needs three points, or four for a
// four-point angle; with one more the last AddPoint is refused and the check fails.
Angle* MakeAngle(FakeLayer& layer, bool four, std::vector<POINT> pts) {
    auto* a = static_cast<Angle*>(layer.Add(std::make_unique<Angle>(four, pts[0])));
    a->Editing().TrackPoint(pts[1], 0);
    for (std::size_t i = 2; i < pts.size(); ++i)
        EXPECT_TRUE(a->Editing().AddPoint(pts[i], 0));
    return a;
}

} // namespace

// With three points the angle lies at the second one, between the rays to the others: from (10, 0)
// the rays to (0, 0) and (20, 10) open to 135 degrees. With four points it lies between the
// directions first to second and third to fourth, so reversing one segment of a parallel pair
// turns 0 into pi.
TEST_F(TwoPointTest, AngleValuesMatchHandGeometry) {
    const double pi = std::numbers::pi;
    struct Case {
        bool four;
        std::vector<POINT> pts;
        double expected;
    } cases[] = {
        {false, {{0, 0}, {10, 0}, {20, 0}}, pi},      // straight through the vertex
        {false, {{0, 0}, {10, 0}, {0, 0}}, 0},        // third back on the first
        {false, {{0, 0}, {10, 0}, {10, 10}}, pi / 2}, // right angle
        {false, {{0, 0}, {10, 0}, {20, 10}}, 3 * pi / 4},
        {true, {{0, 0}, {10, 0}, {0, 5}, {10, 5}}, 0}, // parallel, same direction
        {true, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, pi},
        {true, {{0, 0}, {10, 10}, {50, 0}, {50, 30}}, pi / 4},
    };
    for (const Case& c : cases) {
        Angle* a = MakeAngle(layer, c.four, c.pts);
        EXPECT_FALSE(a->Editing().AddPoint({1, 1}, 0)); // finished
        double v = -1;
        ASSERT_TRUE(a->Values().GetAngle(&v));
        EXPECT_NEAR(v, c.expected, 1e-12);
    }
    Angle* parallel = MakeAngle(layer, true, {{20, 20}, {40, 20}, {0, 60}, {10, 60}});
    QPoint anchor;
    EXPECT_EQ(parallel->Drawing().GetLabelAnchor(&anchor), 6);
    EXPECT_EQ(anchor, QPoint(20, 20)); // no intersection: at p0
}

TEST_F(TwoPointTest, AngleShiftGivesARightAngleAndUnfinishedHasNoValue) {
    auto* a = static_cast<Angle*>(layer.Add(std::make_unique<Angle>(false, POINT{10, 10})));
    double v = 0;
    EXPECT_FALSE(a->Values().GetAngle(&v));
    EXPECT_FALSE(a->Editing().HitTest({10, 10}));
    a->Editing().TrackPoint({50, 30}, 0);
    // Shift moves the third point so that its ray is perpendicular to the first one. Points hold
    // whole pixels, so the result may miss 90 degrees slightly, hence the tolerance of 0.03 rad.
    a->Editing().AddPoint({90, 90}, 4);
    ASSERT_TRUE(a->Values().GetAngle(&v));
    EXPECT_NEAR(v, std::numbers::pi / 2, 0.03);
    EXPECT_TRUE(a->Editing().HitTest({30, 20}));
}

TEST_F(TwoPointTest, AngleIntersectionOutsideTheImageIsNA) {
    // The first line is y = x / 10 and the second y = 30, so they cross at x = 300, beyond the
    // image width of 200. The second angle crosses at (10, 10), inside, and its last row holds a
    // real value.
    Angle* a = MakeAngle(layer, true, {{0, 0}, {10, 1}, {0, 30}, {10, 30}}); // they meet at (300, 30)
    MeasureResults r;
    r.request = MeasureResults::kRows;
    a->Results().CollectResults(r, false);
    ASSERT_FALSE(r.rows.empty());
    EXPECT_EQ(r.rows.back().value, QStringLiteral("NA"));
    Angle* b = MakeAngle(layer, true, {{0, 0}, {10, 10}, {0, 20}, {10, 10}});
    MeasureResults r2;
    r2.request = MeasureResults::kRows;
    b->Results().CollectResults(r2, false);
    EXPECT_EQ(r2.rows.back().kind, 13);
    EXPECT_NE(r2.rows.back().value, QStringLiteral("NA"));
}

TEST_F(TwoPointTest, AngleRecordsByVersion) {
    Angle* three = MakeAngle(layer, false, {{1, 2}, {3, 4}, {5, 6}});
    Angle* four = MakeAngle(layer, true, {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    four->arrow = 2;
    for (Angle* a : {three, four}) {
        const auto bytes = RecordOf(*a);
        // Three points of 8 bytes after the 198-byte common part give 222. The fourth point adds 8
        // and two single bytes follow, the last being the arrow: 232.
        EXPECT_EQ(bytes.size(), a->IsFourPoint() ? 232u : 222u);
        auto back = Read(bytes, &layer);
        auto* b = dynamic_cast<Angle*>(back.get());
        ASSERT_TRUE(b);
        EXPECT_EQ(b->IsFourPoint(), a->IsFourPoint());
        EXPECT_EQ(RecordOf(*b), bytes);
    }
    // Version 11: no arrow byte, 231 bytes, reads with arrow 0.
    auto v11 = RecordOf(*four);
    v11.pop_back();
    // The size must shrink along with the record; 231 still fits into the low byte, so the other
    // size bytes stay as they are.
    v11[0] = 231;
    auto back = Read(v11, &layer, 11);
    auto* b = dynamic_cast<Angle*>(back.get());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->arrow, 0);
    EXPECT_EQ(b->p3.x, 7);
}

TEST_F(TwoPointTest, AngleMoveClampsOnlyInsideTheImage) {
    Angle* a = MakeAngle(layer, false, {{10, 10}, {50, 50}, {90, 10}});
    // The first point is only 10 pixels from the left edge, so the offset is cut from -30 to -10
    // for all points alike, which keeps the angle's form: 90 becomes 80. In the second angle a
    // point already lies outside, and the full -30 applies.
    a->Editing().Move({-30, 0}, 0);
    EXPECT_EQ(a->p[0].x, 0);
    EXPECT_EQ(a->p[2].x, 80);
    Angle* out = MakeAngle(layer, false, {{-10, 10}, {50, 50}, {90, 10}});
    out->Editing().Move({-30, 0}, 0);
    EXPECT_EQ(out->p[0].x, -40);
}
