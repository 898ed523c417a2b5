/*
 * Checks the shape base class through its roles: hit tests and drags go through Editing(), labels
 * and painting through Drawing(), number texts through Values(), and list rows and property
 * changes through Results(). The tests that use a layer set public fields on a BoxShape, call a
 * role, then read the object or what the FakeLayer recorded. The record tests build byte buffers
 * and read them back into shapes that have no layer. Options, units and tool callbacks are global:
 * SetUp restores the first two, but a test that installs a callback has to remove it itself.
 */
#include "measure/objects/rect_shape.h"
#include "measure/objects/shape_record.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"
#include "test_shapes.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <numbers>

namespace {

class ShapeTest : public ::testing::Test {
protected:
    void SetUp() override { ResetMeasureSettings(0); }
    // The layer owns the box and the returned pointer is borrowed. The downcast holds because the
    // object is created as a BoxShape in the same expression.
    BoxShape* AddBox(RECT r) { return static_cast<BoxShape*>(layer.Add(std::make_unique<BoxShape>(r))); }
    FakeLayer layer;
};

} // namespace

// With mapping {1, 4} half the extent becomes 3.2 * 4 / 2 = 6.4 image pixels, so a point 6 away
// hits and one 7 away misses.
TEST_F(ShapeTest, ZeroSizeObjectIsHitWithinTheMinimumExtent) {
    BoxShape* s = AddBox({50, 50, 50, 50});
    EXPECT_TRUE(s->Editing().HitTest({50, 50}));
    EXPECT_TRUE(s->Editing().HitTest({51, 51})); // 3.2 / 2 around the point
    EXPECT_FALSE(s->Editing().HitTest({52, 50}));
    layer.mapping = {1, 4, 0, 0}; // zoomed out: the extent grows in image pixels
    EXPECT_TRUE(s->Editing().HitTest({56, 50}));
    EXPECT_FALSE(s->Editing().HitTest({57, 50}));
}

// Half the pen width counts as part of the object: 5 / 2 gives 2 whole pixels, which moves the
// right edge from 40 to 42.
TEST_F(ShapeTest, PenWidthInflatesTheBox) {
    BoxShape* s = AddBox({10, 10, 40, 40});
    EXPECT_FALSE(s->Editing().HitTest({42, 20}));
    s->pen.lopnWidth.x = 5; // inflated by 2
    EXPECT_TRUE(s->Editing().HitTest({42, 20}));
    EXPECT_FALSE(s->Editing().HitTest({43, 20}));
}

// Point (10, 11) lies about 0.7 from the diagonal and hits; (10, 15) lies about 3.5 away and
// misses, although a bounding box test would accept both.
TEST_F(ShapeTest, SegmentHitUsesDistanceToTheLine) {
    BoxShape* s = AddBox({0, 0, 0, 0});
    EXPECT_TRUE(s->Editing().SegmentHit({0, 0}, {20, 20}, {10, 11}));
    EXPECT_FALSE(s->Editing().SegmentHit({0, 0}, {20, 20}, {10, 15}));
    EXPECT_FALSE(s->Editing().SegmentHit({5, 5}, {5, 5}, {5, 5})); // zero length
}

// Each axis is clamped by itself: at the left edge a step of (-5, 7) loses its x part and keeps y.
// A step cancelled on both axes must cause neither a notice nor a repaint.
TEST_F(ShapeTest, MoveByNothingOrClampedAwayDoesNothing) {
    BoxShape* s = AddBox({0, 0, 10, 10});
    s->Editing().Move({0, 0}, 0);
    s->Editing().Move({-5, -5}, 0); // the image edge cancels it entirely
    EXPECT_EQ(s->bounds.left, 0);
    EXPECT_TRUE(layer.changes.empty());
    EXPECT_EQ(layer.repaints, 0);
    s->Editing().Move({-5, 7}, 0);
    EXPECT_EQ(s->bounds.left, 0);
    EXPECT_EQ(s->bounds.top, 7);
    ASSERT_EQ(layer.changes.size(), 1u);
    EXPECT_EQ(layer.changes[0].flags & 0xFF, 1u); // a drag step refreshes its row only
    s->Editing().Move({200, 0}, kMoveFlagKeyboard);
    EXPECT_EQ(s->bounds.right, 100);
    EXPECT_EQ(layer.changes.back().flags & 0xFF, 0u);
}

// The right edge, 120, is already past the image edge at 100. An outward step is dropped, not
// turned into a jump back inside; an inward step counts in full although the box still sticks out
// at 115.
TEST_F(ShapeTest, ObjectOutsideTheImageCannotMoveFurtherOut) {
    BoxShape* s = AddBox({90, 10, 120, 20});
    s->Editing().Move({5, 0}, 0);
    EXPECT_EQ(s->bounds.left, 90);
    s->Editing().Move({-5, 0}, 0);
    EXPECT_EQ(s->bounds.left, 85);
}

TEST_F(ShapeTest, HandleDragIsClampedToTheImage) {
    layer.imageRect = {0, 0, 100, 100};
    BoxShape* s = AddBox({20, 20, 60, 60});
    s->Editing().MoveHandle(1, {-30, -40}, 0);
    EXPECT_EQ(s->bounds.left, 0);
    EXPECT_EQ(s->bounds.top, 0);
    s->Editing().MoveHandle(99, {10, 12}, 0); // any other index acts as 1
    EXPECT_EQ(s->bounds.left, 10);
    EXPECT_EQ(s->bounds.top, 12);
    s->Editing().MoveHandle(4, {300, 300}, 0);
    EXPECT_EQ(s->bounds.right, 100);
    EXPECT_EQ(s->bounds.bottom, 60);
    // The last call changes nothing, so it must not repaint, yet it still sends a notice: one per
    // MoveHandle() call, four in all.
    const auto repaints = layer.repaints;
    s->Editing().MoveHandle(4, {100, 0}, 0); // unchanged: only the notification
    EXPECT_EQ(layer.repaints, repaints);
    EXPECT_EQ(layer.changes.size(), 4u);
}

// With false the box answers as a whole, 1 inside and 0 outside. With true only handles answer: 1
// at the top left corner, 2 at the top middle (30, 10), 4 at the right middle (50, 20), where 2
// pixels off each way still counts.
TEST_F(ShapeTest, HandleHitTests) {
    BoxShape* s = AddBox({10, 10, 50, 30});
    EXPECT_EQ(s->Editing().HitTestHandle({30, 20}, false), 1);
    EXPECT_EQ(s->Editing().HitTestHandle({60, 20}, false), 0);
    EXPECT_EQ(s->Editing().HitTestHandle({10, 10}, true), 1);
    EXPECT_EQ(s->Editing().HitTestHandle({30, 10}, true), 2);
    EXPECT_EQ(s->Editing().HitTestHandle({52, 22}, true), 4);
    EXPECT_EQ(s->Editing().HitTestHandle({30, 20}, true), 0);
    EXPECT_EQ(s->Editing().GetHandleCursor(1), Qt::SizeFDiagCursor);
    EXPECT_EQ(s->Editing().GetHandleCursor(6), Qt::SizeVerCursor);
}

TEST_F(ShapeTest, NamesAreCutAt63Units) {
    BoxShape s;
    s.SetName(QString(63, QLatin1Char('n')));
    EXPECT_EQ(s.name().size(), 63);
    s.SetName(QString(80, QLatin1Char('n')));
    EXPECT_EQ(s.name().size(), 63);
}

// Clone() gives the copy to the layer, hence the second entry in owned, and returns a borrowed
// pointer. The value of extra arrives only because BoxShape::CloneShape() copies it by hand.
TEST_F(ShapeTest, CopyLeavesCustomValuesAndLabelRectangleEmpty) {
    BoxShape* s = AddBox({1, 2, 3, 4});
    s->customValues[QStringLiteral("g")] = QStringLiteral("v");
    s->labelRect = QRect(1, 1, 10, 10);
    s->SetName(QStringLiteral("box"));
    s->extra = 42;
    Shape* c = s->Clone(&layer);
    ASSERT_EQ(layer.owned.size(), 2u);
    EXPECT_TRUE(c->customValues.empty());
    EXPECT_TRUE(c->labelRect.isEmpty());
    EXPECT_EQ(c->name(), QStringLiteral("box"));
    EXPECT_EQ(static_cast<BoxShape*>(c)->extra, 42);
}

// The number is the object's place among those with its prefix. An object with its own name still
// counts, so third is Pt3, while the line in between has a count of its own.
TEST_F(ShapeTest, AutomaticNamesCountObjectsOfTheSamePrefix) {
    BoxShape* a = AddBox({0, 0, 1, 1});
    a->kind = 0; // points
    BoxShape* other = AddBox({0, 0, 1, 1});
    other->kind = 2; // a line in between
    BoxShape* named = AddBox({0, 0, 1, 1});
    named->kind = 0;
    named->SetName(QStringLiteral("mine"));
    BoxShape* third = AddBox({0, 0, 1, 1});
    third->kind = 0;
    QString n;
    EXPECT_TRUE(third->GetDisplayName(&n));
    EXPECT_EQ(n, QStringLiteral("Pt3"));
    EXPECT_TRUE(other->GetDisplayName(&n));
    EXPECT_EQ(n, QStringLiteral("L1"));
    Options().autoName = false;
    EXPECT_FALSE(third->GetDisplayName(&n));
}

// Type 9 joins the name and the area, 10 * 5 = 50, by way of BoxDrawing::GetValueText(); type 11
// carries the name alone.
TEST_F(ShapeTest, LabelTextJoinsNameAndValue) {
    BoxShape* s = AddBox({0, 0, 10, 5});
    s->labelType = 9;
    QString t;
    ASSERT_TRUE(s->Drawing().BuildLabelText(&t));
    EXPECT_EQ(t, QStringLiteral("R1=50.00px") + lngx_string("ids_square"));
    Options().drawSizeUnit = false;
    s->Drawing().BuildLabelText(&t);
    EXPECT_EQ(t, QStringLiteral("R1=50.00"));
    s->labelType = 11;
    Options().labelName = false;
    EXPECT_FALSE(s->Drawing().BuildLabelText(&t)); // name only, names off: nothing
    s->labelType = 0;
    Options().labelName = true;
    EXPECT_FALSE(s->Drawing().IsNameShown());
}

// Hiding needs the option, a running drag and a selected object together. Box b lacks the
// selection, and a shows again once the drag ends.
TEST_F(ShapeTest, HideMovingHidesOnlyTheDraggedSelection) {
    BoxShape* a = AddBox({0, 0, 10, 10});
    BoxShape* b = AddBox({0, 0, 10, 10});
    a->labelType = b->labelType = 9;
    Options().hideMoving = true;
    layer.selected = {a};
    bool dragging = true;
    Tools().isSelectDragging = [&] { return dragging; };
    EXPECT_FALSE(a->Drawing().IsNameShown());
    EXPECT_TRUE(b->Drawing().IsNameShown());
    dragging = false;
    EXPECT_TRUE(a->Drawing().IsNameShown());
    // The callback refers to the local variable dragging and SetUp doesn't reset Tools(), so it
    // must go before this scope ends.
    Tools() = ToolState{};
}

TEST_F(ShapeTest, LabelPlacementCodesAroundTheAnchor) {
    BoxShape* s = AddBox({40, 40, 60, 60});
    s->labelType = 11;
    QFont f;
    f.setPixelSize(12);
    const QFontMetrics m(f);
    const QSize size = m.size(Qt::TextSingleLine, QStringLiteral("R1"));
    s->anchorCode = 9;
    s->Drawing().LayoutLabels(m);
    EXPECT_EQ(s->labelRect.width(), size.width() / 2 * 2);
    EXPECT_LE(std::abs(s->labelRect.left() + s->labelRect.width() / 2 - 40), 1);
    EXPECT_LE(std::abs(s->labelRect.top() + s->labelRect.height() / 2 - 40), 1);
    s->anchorCode = 2; // left and below
    layer.mapping = {1, 1, 7, 9};
    s->Drawing().LayoutLabels(m);
    // QRect::right() is the last column inside, hence the + 1. The mapping's offset (7, 9) moves
    // the anchor from (40, 40) to (47, 49).
    EXPECT_EQ(s->labelRect.right() + 1, 40 + 7);
    EXPECT_EQ(s->labelRect.top(), 40 + 9);
    int which = -1;
    EXPECT_TRUE(s->Editing().HitTestLabel(s->labelRect.topLeft(), &which));
    EXPECT_EQ(which, 0);
    EXPECT_FALSE(s->Editing().HitTestLabel(s->labelRect.bottomRight() + QPoint(1, 1), &which));
}

// A box without size puts its handles on one spot. Drawing inverts the pixels, so an even number
// of passes would bring back white and leave the handles invisible.
TEST_F(ShapeTest, CoincidingHandlesAreDrawnOnce) {
    BoxShape* s = AddBox({20, 20, 20, 20});
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        s->Drawing().DrawHandles(p);
    }
    EXPECT_EQ(img.pixel(23, 20) & 0xFFFFFF, 0x000000u); // inverted once: black on white
}

TEST_F(ShapeTest, ZoomedPenWidthNeverBelowOne) {
    BoxShape* s = AddBox({0, 0, 1, 1});
    layer.mapping = {1, 2, 0, 0};
    s->pen.lopnWidth.x = 1;
    EXPECT_DOUBLE_EQ(s->Drawing().GetZoomedPenWidth(), 1.0);
    s->pen.lopnWidth.x = 6;
    EXPECT_DOUBLE_EQ(s->Drawing().GetZoomedPenWidth(), 3.0);
    s->pen.lopnWidth.x = 0;
    EXPECT_DOUBLE_EQ(s->Drawing().GetZoomedPenWidth(), 1.0);
}

// Four units fit, and the dots count towards them, which leaves one unit of "abcde". The character
// in the last case takes two units and is kept whole, as a cut inside it would leave half a
// surrogate pair.
TEST_F(ShapeTest, CaptionsOfLongTexts) {
    EXPECT_EQ(MakeTextCaption(QStringLiteral("abcd"), false), QStringLiteral("abcd"));
    EXPECT_EQ(MakeTextCaption(QStringLiteral("abcde"), false), QStringLiteral("a..."));
    EXPECT_EQ(MakeTextCaption(QString(), false), QStringLiteral("..."));
    EXPECT_EQ(MakeTextCaption(QStringLiteral("ab  "), true), QStringLiteral("ab"));
    const QString surrogate = QString::fromUtf8("\xF0\x9F\x98\x80xyzw");
    EXPECT_EQ(MakeTextCaption(surrogate, false), QString::fromUtf8("\xF0\x9F\x98\x80..."));
}

// The property pane's Name shows what the measurement list shows: the automatic name of an object
// without its own, the own name otherwise.
TEST_F(ShapeTest, TheNameItemShowsTheAutomaticName) {
    Options().autoName = true;
    Rect line(kRectLine, RECT{0, 0, 10, 0});
    MeasureResults results;
    line.Results().AddNameItem(results);
    ASSERT_EQ(results.items.size(), 1u);
    EXPECT_EQ(results.items[0].text, QStringLiteral("L1"));
    line.SetName(QStringLiteral("gap"));
    MeasureResults named;
    line.Results().AddNameItem(named);
    EXPECT_EQ(named.items[0].text, QStringLiteral("gap"));
}

// ---- values ----

TEST_F(ShapeTest, NumberFormatsFollowTheDecimalSetting) {
    Options().decimals = 0;
    EXPECT_EQ(FormatSingle(12.4), QStringLiteral("12"));
    EXPECT_EQ(FormatPoint(1.2, 3.7), QStringLiteral("(1, 4)"));
    Options().decimals = 6;
    EXPECT_EQ(FormatSingle(12.4), QStringLiteral("12.400000"));
    Options().decimals = 2;
    EXPECT_EQ(FormatPair(1, 2), QStringLiteral("1.00, 2.00"));
    EXPECT_EQ(FormatPairHead(1), QStringLiteral("1.00, "));
}

TEST_F(ShapeTest, ValuesInTheCurrentUnit) {
    layer.calibration = 1000000; // a million pixels per metre: one pixel per micrometre
    BoxShape* s = AddBox({0, 0, 100, 50});
    QString t;
    s->Values().FormatArea(&t);
    EXPECT_EQ(t, QStringLiteral("5000.00")); // pixel unit: not calibrated
    SetCurrentLengthUnit(3);                 // millimetre
    EXPECT_TRUE(s->IsCalibrated());
    EXPECT_DOUBLE_EQ(s->GetUnitScale(), 1000.0);
    s->Values().FormatArea(&t);
    // The scale of 1000 pixels per millimetre applies twice to an area: 5000 / 1000 / 1000 =
    // 0.005, rounded to 0.01. A width takes it once: 100 / 1000 = 0.10.
    EXPECT_EQ(t, QStringLiteral("0.01"));
    MeasureResults r;
    s->Results().AddWidthRow(r);
    EXPECT_EQ(r.rows.back().value, QStringLiteral("0.10"));
    // Calibration 0 means none, so the width falls back to pixels although millimetres are still
    // the current unit.
    layer.calibration = 0;
    s->Results().AddWidthRow(r);
    EXPECT_EQ(r.rows.back().value, QStringLiteral("100")); // an integer when not calibrated
    QString cell;
    s->hasLength = false;
    EXPECT_FALSE(s->Values().FormatLength(&cell));
    EXPECT_TRUE(cell.isEmpty());
}

// Angles are held in radians and converted for output: unit 2 gives multiples of pi, unit 1
// degrees and unit 0 radians.
TEST_F(ShapeTest, AnglesInEachAngleUnit) {
    BoxShape* s = AddBox({0, 0, 1, 1});
    s->hasAngle = true;
    s->angle = std::numbers::pi / 2;
    QString t;
    SetCurrentAngleUnit(2);
    s->Values().FormatAngle(&t);
    EXPECT_EQ(t, QStringLiteral("0.50"));
    SetCurrentAngleUnit(1);
    s->Values().FormatAngle(&t);
    EXPECT_EQ(t, QStringLiteral("90.00"));
    SetCurrentAngleUnit(0);
    s->Values().FormatAngle(&t);
    EXPECT_EQ(t, QStringLiteral("1.57"));
    Options().showAllAngle = true;
    MeasureResults r;
    s->Results().AddAngleRows(r);
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[1].value, QStringLiteral("90.00"));
}

// 5 / 0 is infinite and must be refused, not printed. For kind 20 the degree is (5 - 2) / 5 in
// percent, 60.00.
TEST_F(ShapeTest, RatiosThatAreNotFiniteGiveNoText) {
    BoxShape* s = AddBox({0, 0, 1, 1});
    s->kind = 23;
    s->hasLength = s->hasSecond = true;
    s->length = 5;
    s->secondLength = 0;
    QString t;
    EXPECT_FALSE(s->Values().FormatFlatnessRatio(&t));
    s->secondLength = 2;
    EXPECT_TRUE(s->Values().FormatFlatnessRatio(&t));
    EXPECT_EQ(t, QStringLiteral("2.50"));
    s->kind = 20;
    EXPECT_TRUE(s->Values().FormatProfileDegree(&t));
    EXPECT_EQ(t, QStringLiteral("60.00"));
}

// The deviation divides by n - 1, so one segment gives no result while two equal ones give a valid
// 0. For 1 to 4 the squared distances from 2.5 add up to 5, and sqrt(5 / 3) is about 1.29.
TEST_F(ShapeTest, SegmentStatistics) {
    BoxShape* s = AddBox({0, 0, 1, 1});
    s->segments = {3};
    double v = 0;
    EXPECT_FALSE(s->Values().GetSegmentLengthDeviation(&v));
    s->segments = {3, 3};
    ASSERT_TRUE(s->Values().GetSegmentLengthDeviation(&v));
    EXPECT_DOUBLE_EQ(v, 0);
    s->segments = {1, 2, 3, 4};
    ASSERT_TRUE(s->Values().GetMeanSegmentLength(&v));
    EXPECT_DOUBLE_EQ(v, 2.5);
    ASSERT_TRUE(s->Values().GetSegmentLengthDeviation(&v));
    EXPECT_NEAR(v, 1.2909944487358056, 1e-12);
}

// Zero width can't be divided and reads NA, and a level line must read 0.00 without a minus sign.
TEST_F(ShapeTest, SlopeRows) {
    BoxShape* s = AddBox({0, 0, 1, 1});
    MeasureResults r;
    s->Results().AddSlopeRow(r, 0, 5);
    EXPECT_EQ(r.rows.back().value, QStringLiteral("NA"));
    s->Results().AddSlopeRow(r, 5, 0);
    EXPECT_EQ(r.rows.back().value, QStringLiteral("0.00"));
    s->Results().AddSlopeRow(r, 2, -4); // y grows downwards: rising line
    EXPECT_EQ(r.rows.back().value, QStringLiteral("2.00"));
    EXPECT_EQ(r.rows.back().kind, 3);
}

// Inclinations count upwards on screen: from (0, 10) to (10, 0) y falls, so the result is plus pi
// / 4. Parallel lines give 0 however far apart they lie.
TEST_F(ShapeTest, LineHelpers) {
    EXPECT_DOUBLE_EQ(LineInclination({0, 0}, {0, 5}), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(LineInclination({0, 0}, {5, 0}), 0);
    EXPECT_NEAR(LineInclination({0, 10}, {10, 0}), std::numbers::pi / 4, 1e-12);
    EXPECT_NEAR(LineAngleBetween({0, 0}, {10, 0}, {0, 0}, {0, 10}), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(LineAngleBetween({0, 0}, {10, 10}, {0, 0}, {10, -10}), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(LineAngleBetween({0, 0}, {10, 0}, {0, 0}, {10, 10}), std::numbers::pi / 4, 1e-12);
    EXPECT_NEAR(LineAngleBetween({0, 0}, {0, 10}, {5, 0}, {5, 10}), 0, 1e-12);
}

// Setting the same width again still returns true, because the result says the item was handled;
// only the event is left out. Id 4 is turned down by the pen and taken by the fill.
TEST_F(ShapeTest, PenPropertyNotifiesOnlyOnChange) {
    BoxShape* s = AddBox({0, 0, 1, 1});
    PropertyItem item;
    item.id = 1;
    item.values = {4, 0, 0};
    EXPECT_TRUE(s->Results().ApplyPenProperty(item));
    EXPECT_EQ(s->pen.lopnWidth.x, 4);
    ASSERT_EQ(layer.events.size(), 1u);
    EXPECT_EQ(layer.events[0].first, MeasureEvent::ShapePropertyChanged);
    EXPECT_TRUE(s->Results().ApplyPenProperty(item));
    EXPECT_EQ(layer.events.size(), 1u);
    item.id = 4;
    EXPECT_FALSE(s->Results().ApplyPenProperty(item));
    EXPECT_TRUE(s->Results().ApplyFillProperty(item));
}

// ---- records ----

namespace {
std::vector<std::uint8_t> RecordOf(const Shape& s) {
    ByteWriter w;
    s.Serialize(w, 0, 0);
    return w.bytes();
}

// The body isn't tried without a valid frame, and ok is false if either step fails. The shape is
// returned even then, and may hold only part of the record.
std::unique_ptr<BoxShape> ReadBack(const std::vector<std::uint8_t>& bytes, int version, bool* ok) {
    ByteReader in(bytes);
    RecordFrame frame;
    auto s = std::make_unique<BoxShape>();
    *ok = ReadRecordFrame(in, &frame) && DeserializeRecord(*s, frame, version);
    return s;
}
} // namespace

TEST_F(ShapeTest, RecordRoundTripAtTheCurrentVersion) {
    BoxShape s({-5, 7, 300, 400});
    s.frameFlag = 1;
    s.pen = {3, {4, 0}, 0x123456};
    s.fillFlag = 1;
    s.brush = {0, 0xABCDEF, 0};
    s.labelOffset = {-3, 9};
    s.labelType = 9;
    s.labelPosition = 1;
    s.SetName(QString::fromUtf8("Zone \xC3\xA9"));
    s.extra = 77;
    const auto bytes = RecordOf(s);
    ASSERT_EQ(bytes.size(), s.GetSerializedSize());
    bool ok = false;
    auto r = ReadBack(bytes, kRecordVersion, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(r->bounds.left, -5);
    EXPECT_EQ(r->bounds.bottom, 400);
    EXPECT_EQ(r->pen.lopnColor, 0x123456u);
    EXPECT_EQ(r->pen.lopnStyle, 3u);
    EXPECT_EQ(r->brush.lbColor, 0xABCDEFu);
    EXPECT_EQ(r->labelOffset.y, 9);
    EXPECT_EQ(r->labelType, 9);
    EXPECT_EQ(r->labelPosition, 1);
    EXPECT_EQ(r->name(), s.name());
    EXPECT_EQ(r->extra, 77);
    EXPECT_TRUE(r->complete);
    // Writing the loaded object again also covers fields not compared one by one, such as
    // frameFlag and fillFlag.
    EXPECT_EQ(RecordOf(*r), bytes);
}

TEST_F(ShapeTest, RecordIsWrittenRelativeToTheOrigin) {
    BoxShape s({15, 25, 35, 45});
    ByteWriter w;
    s.Serialize(w, 10, 20);
    ByteReader in(w.bytes());
    // Left and top follow the first 8 bytes of the record: 15 - 10 = 5 and 25 - 20 = 5.
    in.Skip(8);
    std::int32_t left = 0, top = 0;
    in.I32(&left);
    in.I32(&top);
    EXPECT_EQ(left, 5);
    EXPECT_EQ(top, 5);
}

TEST_F(ShapeTest, OlderVersionsReadTheirCommonPart) {
    // Version 3: 60 bytes of common part and the 4-byte tail.
    BoxShape s({1, 2, 3, 4});
    s.labelType = 9;
    s.SetName(QStringLiteral("x"));
    s.extra = 5;
    const auto full = RecordOf(s);
    std::vector<std::uint8_t> v3(full.begin(), full.begin() + 60);
    v3.insert(v3.end(), full.end() - 4, full.end());
    // The size field must match the shorter record, 60 + 4. Its upper bytes are already 0, as 202
    // fits in one byte.
    v3[0] = 64;
    bool ok = false;
    auto r = ReadBack(v3, 3, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(r->labelType, 0);
    EXPECT_TRUE(r->name().isEmpty());
    EXPECT_EQ(r->extra, 5);
    // Version 10: label fields but no label position.
    std::vector<std::uint8_t> v10(full.begin(), full.begin() + 197);
    // The current common part takes 198 bytes and ends with the one-byte label position, so 197
    // leave out just that.
    v10.insert(v10.end(), full.end() - 4, full.end());
    v10[0] = std::uint8_t(v10.size());
    s.labelPosition = 1;
    r = ReadBack(v10, 10, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(r->labelType, 9);
    EXPECT_EQ(r->name(), QStringLiteral("x"));
    EXPECT_EQ(r->labelPosition, 0);
}

TEST_F(ShapeTest, TruncatedRecordsFailAtEveryByte) {
    BoxShape s({1, 2, 3, 4});
    s.SetName(QStringLiteral("truncate"));
    const auto bytes = RecordOf(s);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // Cut short with the size field unchanged: the record no longer fits.
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        bool ok = true;
        ReadBack(cut, kRecordVersion, &ok);
        EXPECT_FALSE(ok) << n;
        // Cut short with the size field saying so: the body is too short for its fields.
        if (n >= 8) {
            // The size is stored low byte first. Lengths under 8 are left out, as the frame reader
            // refuses such sizes anyway.
            cut[0] = std::uint8_t(n);
            cut[1] = std::uint8_t(n >> 8);
            cut[2] = cut[3] = 0;
            ReadBack(cut, kRecordVersion, &ok);
            EXPECT_FALSE(ok) << n;
        }
    }
}

TEST_F(ShapeTest, RecordsStopAtTheirStatedSize) {
    BoxShape a({1, 1, 2, 2}), b({3, 3, 4, 4});
    ByteWriter w;
    a.Serialize(w, 0, 0);
    b.Serialize(w, 0, 0);
    ByteReader in(w.bytes());
    RecordFrame f1, f2;
    ASSERT_TRUE(ReadRecordFrame(in, &f1));
    // Reading a frame moves the reader past the whole record, so the next frame starts right
    // behind it, at byte 202.
    EXPECT_EQ(in.pos(), a.GetSerializedSize());
    ASSERT_TRUE(ReadRecordFrame(in, &f2));
    BoxShape r;
    ASSERT_TRUE(DeserializeRecord(r, f2, kRecordVersion));
    EXPECT_EQ(r.bounds.left, 3);

    // A stated size longer than what the class reads is refused, as is one below 8.
    auto bytes = w.bytes();
    // A size of 206 still fits in the 404 bytes of both records, so the frame is accepted; the box
    // reads only 202, and the 4 left over make the body fail.
    bytes[0] = std::uint8_t(bytes[0] + 4);
    ByteReader in2(bytes);
    RecordFrame f3;
    ASSERT_TRUE(ReadRecordFrame(in2, &f3));
    EXPECT_FALSE(DeserializeRecord(r, f3, kRecordVersion));
    bytes[0] = 4;
    bytes[1] = 0;
    ByteReader in3(bytes);
    EXPECT_FALSE(ReadRecordFrame(in3, &f3));
    EXPECT_FALSE(DeserializeRecord(r, f1, kWideCurveRecordVersion + 1));
}

TEST_F(ShapeTest, PointArraysAndCountsAreBounded) {
    const std::vector<POINT> pts = {{10, 20}, {-5, 70000}, {3, 4}};
    ByteWriter w;
    w.U32(3);
    // The offset is subtracted from each point: (-5, 70000) less (1, 2) is stored as (-6, 69998).
    WritePointArray(w, pts, 1, 2, false);
    ByteReader in(w.bytes());
    std::uint32_t n = 0;
    ASSERT_TRUE(in.Count(&n, 8));
    std::vector<POINT> back;
    ASSERT_TRUE(ReadPointArray(in, n, false, &back));
    EXPECT_EQ(back[1].x, -6);
    EXPECT_EQ(back[1].y, 69998);
    // Short form keeps the low 16 bits.
    ByteWriter s16;
    // Two 16-bit values per point make 3 * 4 = 12 bytes, and 70000 comes back as 70000 - 65536 =
    // 4464.
    WritePointArray(s16, pts, 0, 0, true);
    ASSERT_EQ(s16.size(), 12u);
    ByteReader in16(s16.bytes());
    ASSERT_TRUE(ReadPointArray(in16, 3, true, &back));
    EXPECT_EQ(back[1].y, std::int16_t(70000 & 0xFFFF));
    // A count that claims more than is there fails before anything is allocated.
    ByteWriter big;
    // 0x40000000 * 8 is 2^33, which wraps to 0 in 32 bits, so a check done in that width would let
    // this count through.
    big.U32(0x40000000u);
    big.Zeros(16);
    ByteReader inBig(big.bytes());
    EXPECT_FALSE(inBig.Count(&n, 8));
    EXPECT_TRUE(inBig.failed());
    ByteReader again(big.bytes());
    again.Skip(4);
    EXPECT_FALSE(ReadPointArray(again, 0x40000000u, false, &back));
}

TEST_F(ShapeTest, DestroyedShapesAreForgottenByTheTools) {
    const Shape* forgotten = nullptr;
    Tools().forgetToolShape = [&](const Shape* s) { forgotten = s; };
    auto s = std::make_unique<BoxShape>();
    const Shape* raw = s.get();
    s.reset();
    EXPECT_EQ(forgotten, raw);
    // Shapes destroyed later would otherwise report to a callback that refers to the dead local
    // variable forgotten.
    Tools() = ToolState{};
}
