/*
 * Feeds presses, moves, releases and keys to the drawing tools and checks the shapes, groups,
 * selection and events that result. The base fixture holds a layer set with one layer on a 200 by
 * 100 image, and its helpers turn image points into window points. Derived fixtures add composite
 * types or three finished rectangles. For shapes of several points the tracked move sets the next
 * point and the press confirms it, so tests move before they press.
 */
#include "measure/model/drawing_tools.h"
#include "measure/model/layer_selection_ops.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/user_lists.h"
#include "measure/objects/angle_shape.h"
#include "measure/objects/circle_shape.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/poly_shape.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/text_shape.h"

#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The view shows the image at twice its size, its corner at (10, 10) of the window.
POINT Client(int x, int y) {
    // For example, image point (50, 40) is window point (110, 90), and x = -1 becomes 8, just left
    // of the image.
    return {10 + 2 * x, 10 + 2 * y};
}

// Options, layer hooks and tool state are global, so they are reset around each test; the tools
// and the layer set are the fixture's own.
class DrawingToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Options() = MeasureOptions{};
        LayerHooks() = LayerSetHooks{};
        // Scale and origin must match Client(), which does the same sum the other way round;
        // change them together.
        set.selection().r1 = 2;
        set.selection().r2 = 1;
        set.selection().originX = 10;
        set.selection().originY = 10;
        set.SetImageRect({0, 0, 200, 100});
        // Shapes() goes through the current layer without a check, so a layer has to exist before
        // any helper is used.
        set.AddLayer(nullptr);
        tools.beep = [this] { ++beeps; };
        tools.InstallObjectHooks();
        receiver = QObject::connect(&TheMeasureEvents(), &MeasureEvents::observed,
                                    [this](LayerSet*, MeasureEvent code, const void* detail) {
                                        // Codes are stored as numbers in the order they arrive.
                                        // For removals the number of shapes is kept as well, if
                                        // the event carries details.
                                        events.push_back(int(code));
                                        if (code == MeasureEvent::ShapesRemoved && detail)
                                            removedCounts.push_back(
                                                int(static_cast<const ShapeChangeInfo*>(detail)->count));
                                    });
    }
    void TearDown() override {
        // The sender is global and the lambda holds this fixture's pointer, so the connection must
        // be cut before the fixture goes.
        QObject::disconnect(receiver);
        LayerHooks() = LayerSetHooks{};
        Tools() = ToolState{};
    }
    // In flags, 4 is Shift and 8 is Ctrl.
    void Press(int x, int y, unsigned flags = 0) { tools.LButtonDown(set, Client(x, y), flags); }
    // The argument held says whether the mouse button is down. The freehand curve takes samples
    // only with it, while moving a selection works without.
    void Move(int x, int y, unsigned flags = 0, bool held = false) {
        tools.MouseMove(set, Client(x, y), flags, held);
    }
    void Release() { tools.LButtonUp(set); }
    void RightClick(int x = 0, int y = 0) { tools.RButtonDown(set, Client(x, y), 0); }
    const std::list<std::unique_ptr<Shape>>& Shapes() { return set.currentLayer()->shapes(); }
    // New shapes go to the end of the list, so this is the one drawn last, or null on an empty
    // layer.
    Shape* Last() { return Shapes().empty() ? nullptr : Shapes().back().get(); }
    // The index must be below the number of shapes. The layer owns the shape, so the pointer is
    // good only until it is removed.
    Shape* At(int i) { return std::next(Shapes().begin(), i)->get(); }

    // Declared before the set, which keeps its address: members are destroyed in reverse order, so
    // the view outlives the set.
    QObject view;
    LayerSet set{&view, {}};
    DrawingTools tools;
    int beeps = 0;
    QMetaObject::Connection receiver;
    std::vector<int> events;
    std::vector<int> removedCounts;
};

// A user type of two points, and one of a line and a point.
class CompositeToolTest : public DrawingToolsTest {
protected:
    void SetUp() override {
        DrawingToolsTest::SetUp();
        // The type list is global, so the old one is kept here and put back in TearDown before the
        // base fixture cleans up.
        saved = MeasureLists().objectTypes;
        MeasureLists().objectTypes = {{"{TWO-POINTS}", QStringLiteral("Two points"), {DT_POINT, DT_POINT}},
                                      {"{LINE-POINT}", QStringLiteral("Line & point"), {DT_LINE, DT_POINT}}};
    }
    void TearDown() override {
        MeasureLists().objectTypes = saved;
        DrawingToolsTest::TearDown();
    }
    int Count(MeasureEvent code) const { return int(std::count(events.begin(), events.end(), int(code))); }
    std::list<CustomObjectType> saved;
};

TEST_F(CompositeToolTest, TwoPointsMakeOneSelectedGroupAndTheNextClickStartsAnother) {
    tools.StartObjectType("{TWO-POINTS}");
    EXPECT_EQ(tools.drawType(), DT_MEAOBJ);
    Press(10, 10);
    Release();
    EXPECT_EQ(Shapes().size(), 1u);
    // The index names the member to be drawn next: 1 after the first point, and 0 again once the
    // object is complete.
    EXPECT_EQ(tools.memberIndex(), 1);
    EXPECT_EQ(tools.DrawingView(), &view) << "input stays with this view between members";
    EXPECT_EQ(Count(MeasureEvent::CompositeFinished), 0);
    Press(30, 20);
    Release();
    ASSERT_EQ(Shapes().size(), 2u);
    const CLayer& layer = *set.currentLayer();
    ASSERT_EQ(layer.groups().size(), 1u);
    const ShapeGroup& group = layer.groups().front();
    EXPECT_TRUE(group.complete);
    EXPECT_EQ(group.typeGuid, "{TWO-POINTS}");
    EXPECT_EQ(group.members, (std::vector<Shape*>{At(0), At(1)}));
    EXPECT_EQ(set.selection().selected.size(), 2u);
    EXPECT_EQ(Count(MeasureEvent::CompositeFinished), 1);
    EXPECT_EQ(tools.drawType(), DT_MEAOBJ);
    EXPECT_EQ(tools.memberIndex(), 0);
    EXPECT_EQ(tools.DrawingView(), nullptr);
    // The tool is still active, so this press sets the first point of a second object. Its group
    // exists from that moment but counts as incomplete until the second point.
    Press(50, 20);
    EXPECT_EQ(layer.groups().size(), 2u);
    EXPECT_FALSE(layer.groups().back().complete);
}

TEST_F(CompositeToolTest, RightClickDropsTheOpenObjectThenLeavesTheTool) {
    tools.StartObjectType("{LINE-POINT}");
    Press(10, 10);
    Move(40, 30);
    Press(40, 30); // the line is done
    ASSERT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(Shapes().front()->GetObjectKind(), ObjectKind::Line);
    EXPECT_EQ(tools.memberIndex(), 1);
    // Cleared so that only the removal caused by the right click is counted.
    removedCounts.clear();
    // No shape is in progress, but the object is open with its line done. The click therefore
    // takes back the line and the group and keeps the tool; only the next one, with nothing open,
    // leaves it.
    RightClick();
    EXPECT_TRUE(Shapes().empty());
    EXPECT_TRUE(set.currentLayer()->groups().empty());
    EXPECT_EQ(removedCounts, std::vector<int>{1});
    EXPECT_EQ(tools.drawType(), DT_MEAOBJ);
    EXPECT_EQ(tools.memberIndex(), 0);
    RightClick();
    EXPECT_EQ(tools.drawType(), DT_SELECT);
    EXPECT_TRUE(tools.objectType().empty());
}

TEST_F(CompositeToolTest, AMemberRightClickedAwayAndAnUnknownTypeCancel) {
    tools.StartObjectType("{LINE-POINT}");
    Press(10, 10);
    Move(20, 20);
    // Here the line is the first member and still unfinished, so nothing of the object remains and
    // a single right click is enough to leave the tool.
    RightClick(); // the line in progress goes: the object starts over
    EXPECT_TRUE(Shapes().empty());
    EXPECT_EQ(tools.drawType(), DT_SELECT) << "nothing was drawn of this object yet";
    // No type has this guid, so the press finds no member to draw and adds no shape.
    tools.StartObjectType("{GONE}");
    Press(10, 10);
    EXPECT_TRUE(Shapes().empty());
}

TEST_F(DrawingToolsTest, CtrlDragsThePartUnderThePressAndAPlainDragTheWholeObject) {
    auto made = std::make_unique<Poly>(ObjectKind::PolygonHollowness, POINT{0, 0});
    // A square ring: the outer outline runs from 0 to 40, the inner one from 10 to 30, so (20, 10)
    // lies on the inner top edge and (20, 0) on the outer.
    made->SetPoints({{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{10, 10}, {30, 10}, {30, 30}, {10, 30}});
    made->complete = true;
    Poly* poly = made.get();
    set.currentLayer()->AddShape(std::move(made));
    tools.SetDrawType(DT_SELECT);
    Press(20, 10, 8); // Ctrl on the inner outline
    EXPECT_EQ(tools.drag(), DrawingTools::Drag::Part);
    EXPECT_EQ(set.selection().hitPart, 1);
    // Three units down take the inner top edge from 10 to 13.
    Move(20, 13, 8, true);
    Release();
    EXPECT_EQ(poly->inner.front().y, 13);
    EXPECT_EQ(poly->outer.front().y, 0) << "the outer outline stays";
    Press(20, 0); // a plain drag on the outer outline moves both
    EXPECT_EQ(tools.drag(), DrawingTools::Drag::Move);
    // Two units down move both outlines: the outer from 0 to 2, the inner from 13, where the first
    // drag left it, to 15.
    Move(20, 2, 0, true);
    Release();
    EXPECT_EQ(poly->outer.front().y, 2);
    EXPECT_EQ(poly->inner.front().y, 15);
}

TEST_F(DrawingToolsTest, TwoPointToolsFinishAtTheLastTrackedCorner) {
    // Each case starts at (10, 20) and is tracked to (50, 40). A tool or key that fixes a
    // direction keeps one coordinate of the start, so a horizontal line ends at (50, 20).
    struct Case {
        int drawType;
        int kind;
        unsigned flags;
        POINT secondCorner;
    } cases[] = {
        {DT_LINE, ObjectKind::Line, 0, {50, 40}},
        {DT_LINE, ObjectKind::Line, 8, {50, 20}}, // Ctrl keeps the line horizontal
        {DT_LINE, ObjectKind::Line, 4, {10, 40}}, // Shift keeps it vertical
        {DT_RECT2, ObjectKind::Rectangle, 0, {50, 40}},
        {DT_ELLIPSE2P, ObjectKind::Ellipse, 0, {50, 40}},
        {DT_HLINE, ObjectKind::Line, 0, {50, 20}},
        {DT_VLINE, ObjectKind::Line, 0, {10, 40}},
        {DT_ARROW, ObjectKind::Arrow, 0, {50, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawType * 100 + int(c.flags));
        tools.SetDrawType(c.drawType);
        Press(10, 20);
        ASSERT_NE(tools.ShapeInProgress(), nullptr);
        EXPECT_EQ(tools.DrawingView(), &view);
        Move(50, 40, c.flags);
        // It lands far from the tracked point on purpose: a plain line must end at x = 50, and 70
        // would mean the press had been taken as the corner.
        Press(70, 90); // the press itself is not applied
        Shape* s = Last();
        EXPECT_EQ(tools.ShapeInProgress(), nullptr);
        EXPECT_TRUE(s->complete);
        EXPECT_EQ(s->GetObjectKind(), c.kind);
        EXPECT_EQ(s->GetDrawType(), c.drawType);
        EXPECT_EQ(s->bounds.left, 10);
        EXPECT_EQ(s->bounds.top, 20);
        EXPECT_EQ(s->bounds.right, c.secondCorner.x);
        EXPECT_EQ(s->bounds.bottom, c.secondCorner.y);
        EXPECT_TRUE(set.selection().Contains(s));
    }
    double length = 0;
    // The first case is the plain line from (10, 20) to (50, 40), about 44.7 long in image units;
    // window units would give twice that.
    ASSERT_TRUE(At(0)->Values().GetLength(&length));
    EXPECT_NEAR(length, std::hypot(40.0, 20.0), 1e-9);
    EXPECT_EQ(Shapes().size(), std::size(cases));
}

TEST_F(DrawingToolsTest, ClickByClickToolsTakeTheirPointsAndMeasure) {
    tools.SetDrawType(DT_POINT);
    Press(5, 6);
    ASSERT_EQ(Shapes().size(), 1u);
    EXPECT_TRUE(Last()->complete);
    EXPECT_EQ(tools.ShapeInProgress(), nullptr);

    // The second point is the vertex. Its arms lead to (50, 10) and (10, 50), which makes a right
    // angle.
    tools.SetDrawType(DT_ANGLE3);
    Press(50, 10);
    Move(10, 10);
    Press(10, 10);
    Move(10, 50);
    // Two points are not enough, so the shape stays open until the third press.
    EXPECT_NE(tools.ShapeInProgress(), nullptr);
    Press(10, 50);
    auto* angle = dynamic_cast<Angle*>(Last());
    ASSERT_NE(angle, nullptr);
    EXPECT_TRUE(angle->complete);
    double degrees = 0; // in radians
    ASSERT_TRUE(angle->Values().GetAngle(&degrees));
    EXPECT_NEAR(degrees, std::acos(0.0), 1e-9);

    // Centre first, then a point on the rim: from (100, 50) to (130, 50) the radius is 30.
    tools.SetDrawType(DT_CIRCLE1);
    Press(100, 50);
    Move(130, 50);
    Press(130, 50);
    auto* circle = dynamic_cast<Circle*>(Last());
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->complete);
    double radius = 0;
    ASSERT_TRUE(circle->Values().GetRadius(&radius));
    EXPECT_NEAR(radius, 30.0, 1e-6);

    // The three points all lie 20 away from (100, 40), the centre the tool has to find.
    tools.SetDrawType(DT_CIRCLE3);
    Press(100, 20);
    Move(120, 40);
    Press(120, 40);
    Move(100, 60);
    Press(100, 60);
    circle = dynamic_cast<Circle*>(Last());
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->complete);
    ASSERT_TRUE(circle->Values().GetRadius(&radius));
    EXPECT_NEAR(radius, 20.0, 1e-6);
}

TEST_F(DrawingToolsTest, PolygonFinishesOnTheRightButtonAndIgnoresARepeatedClick) {
    tools.SetDrawType(DT_POLY);
    Press(10, 10);
    Press(10, 10); // the same window point adds nothing
    Move(60, 10);
    Press(60, 10);
    Move(60, 50);
    Press(60, 50);
    Move(70, 70);
    // Finishing drops the corner still being tracked, so (70, 70) is not kept. The three confirmed
    // points form a right triangle of 50 by 40, hence the area of 1000.
    RightClick(70, 70);
    auto* poly = dynamic_cast<Poly*>(Last());
    ASSERT_NE(poly, nullptr);
    EXPECT_TRUE(poly->complete);
    ASSERT_EQ(poly->outer.size(), 3u);
    EXPECT_EQ(poly->outer[2].x, 60);
    EXPECT_EQ(poly->outer[2].y, 50);
    double area = 0;
    ASSERT_TRUE(poly->Values().GetArea(&area));
    EXPECT_NEAR(area, 1000.0, 1e-6);
    EXPECT_EQ(tools.ShapeInProgress(), nullptr);

    // Right-clicked at its second point, a polygon is too short and goes.
    Press(100, 10);
    Move(120, 10);
    RightClick(120, 10);
    // Only the finished triangle is left, and the tool stays ready for another polygon.
    EXPECT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(tools.drawType(), DT_POLY);
}

TEST_F(DrawingToolsTest, RightClickOnAVertexOfTheSelectedPolygonRemovesIt) {
    tools.SetDrawType(DT_POLY);
    const POINT corners[] = {{10, 10}, {60, 10}, {60, 60}, {10, 60}};
    for (const POINT& c : corners) {
        Move(c.x, c.y);
        Press(c.x, c.y);
    }
    // Closes the square at its four confirmed corners and leaves it selected, which the next right
    // click depends on.
    RightClick(30, 80);
    auto* poly = dynamic_cast<Poly*>(Last());
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(poly->outer.size(), 4u);
    ASSERT_TRUE(set.selection().Contains(poly));
    // On a corner of the selected polygon the click removes that corner and does not leave the
    // tool. (60, 60) moves up from index 2 to index 1.
    RightClick(60, 10);
    ASSERT_EQ(poly->outer.size(), 3u);
    EXPECT_EQ(poly->outer[1].x, 60);
    EXPECT_EQ(poly->outer[1].y, 60);
    EXPECT_EQ(tools.drawType(), DT_POLY);
}

TEST_F(DrawingToolsTest, FreehandCurveKeepsSamplesNineUnitsApart) {
    tools.SetDrawType(DT_CURVE1);
    Press(10, 10);
    // Thirty moves of one unit each, most of them too close to the last kept point. The checks ask
    // for gaps of at least nine and at least three points, not for exact positions.
    for (int x = 11; x <= 40; ++x)
        Move(x, 10, 0, true);
    Move(60, 10, 0, false); // without the button the curve takes nothing
    Release();
    RightClick(60, 10);
    auto* curve = dynamic_cast<Poly*>(Last());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->storedKind(), ObjectKind::RandomCurve);
    ASSERT_GE(curve->outer.size(), 3u);
    for (std::size_t i = 1; i < curve->outer.size(); ++i)
        EXPECT_GE(curve->outer[i].x - curve->outer[i - 1].x, 9);
    // The move to 60 came without the button, so the curve may not reach past the last held
    // position at 40.
    EXPECT_LE(curve->outer.back().x, 40);
}

TEST_F(DrawingToolsTest, PressOutsideTheImageBeepsAndTheEdgesAreInside) {
    tools.SetDrawType(DT_POINT);
    // One unit beyond the right edge and one before the left. The corner (200, 100) further down
    // still counts as inside.
    Press(201, 50);
    Press(-1, 50);
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(Shapes().empty());
    Press(200, 100);
    EXPECT_EQ(Shapes().size(), 1u);
}

TEST_F(DrawingToolsTest, RightClickCancelsThenClearsAndSwitchesToSelect) {
    tools.SetDrawType(DT_RECT2);
    Press(10, 10);
    Move(30, 30);
    // A shape in progress takes the first right click and the tool stays; with nothing in progress
    // the second one switches to selecting.
    RightClick();
    EXPECT_TRUE(Shapes().empty());
    EXPECT_EQ(tools.drawType(), DT_RECT2);
    EXPECT_EQ(tools.DrawingView(), nullptr);
    RightClick();
    EXPECT_EQ(tools.drawType(), DT_SELECT);
}

TEST_F(DrawingToolsTest, DeleteRemovesAShapeInProgressWithoutAQuestion) {
    int asked = 0;
    // Agrees if asked, so the shape would vanish either way and only the counter shows whether the
    // question came up.
    tools.askRemove = [&] {
        ++asked;
        return true;
    };
    tools.SetDrawType(DT_RECT2);
    Press(10, 10);
    EXPECT_TRUE(tools.KeyDown(set, Qt::Key_Delete, 1, 0));
    EXPECT_TRUE(Shapes().empty());
    EXPECT_EQ(asked, 0);
}

TEST_F(DrawingToolsTest, TextBoxKeepsItsTextOrGoesWhenCancelled) {
    tools.SetDrawType(DT_TEXT);
    // Stands in for the text editor: it fills in the text and returns true to accept, or false to
    // cancel.
    tools.editText = [](QString* t) {
        *t = "note";
        return true;
    };
    Press(10, 10);
    Move(60, 30);
    Press(60, 30);
    auto* box = dynamic_cast<Text*>(Last());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "note");
    tools.editText = [](QString*) { return false; };
    Press(10, 50);
    Move(60, 70);
    Press(60, 70);
    // The cancelled box is gone again and the first one remains.
    EXPECT_EQ(Shapes().size(), 1u);
}

// Begins each test with three rectangles, 20 by 20, with their left edges at 10, 50 and 90 and
// their tops at 10. They lie apart, so a press or band can pick out some of them.
class SelectToolTest : public DrawingToolsTest {
protected:
    void SetUp() override {
        DrawingToolsTest::SetUp();
        tools.SetDrawType(DT_RECT2);
        for (int i = 0; i < 3; ++i) {
            Press(10 + 40 * i, 10);
            Move(30 + 40 * i, 30);
            Press(30 + 40 * i, 30);
        }
        tools.SetDrawType(DT_SELECT);
        // A finished shape stays selected, so the last rectangle has to be deselected; the events
        // of the setup are dropped as well.
        set.selection().Select(nullptr);
        events.clear();
    }
};

TEST_F(SelectToolTest, ClickSelectsShiftAddsAndEmptyClickClears) {
    // This is the middle of the first rectangle's top edge, away from its corner handles, so the
    // press selects or moves and does not resize.
    Press(20, 10);
    Release();
    EXPECT_EQ(set.selection().selected.size(), 1u);
    EXPECT_TRUE(set.selection().Contains(At(0)));
    Press(60, 10, 4);
    Release();
    EXPECT_EQ(set.selection().selected.size(), 2u);
    Press(190, 90);
    Release();
    EXPECT_TRUE(set.selection().selected.empty());
}

TEST_F(SelectToolTest, RubberBandSelectsTheSameEitherWay) {
    // The band ends at x = 75, beyond the second rectangle's right edge at 70 and short of the
    // third, which starts at 90.
    Press(5, 5);
    Move(75, 35);
    EXPECT_TRUE(tools.BandShown());
    Release();
    EXPECT_EQ(set.selection().selected.size(), 2u);
    Press(75, 35);
    Move(5, 5);
    EXPECT_TRUE(tools.BandShown());
    // Drawn from the bottom right, the band is still reported with its top left corner first, in
    // window points.
    EXPECT_EQ(tools.Band().topLeft(), QPoint(Client(5, 5).x, Client(5, 5).y));
    Release();
    EXPECT_EQ(set.selection().selected.size(), 2u);
    EXPECT_FALSE(set.selection().Contains(At(2)));
}

TEST_F(SelectToolTest, DragMovesTheSelectionAndArrowsNudgeByTheRepeatCount) {
    // One press selects and starts the drag. The steps (5, 2) and (5, 5) add up to (10, 7), so the
    // corner goes from (10, 10) to (20, 17).
    Press(20, 10);
    Move(25, 12);
    Move(30, 17);
    Release();
    EXPECT_EQ(At(0)->bounds.left, 20);
    EXPECT_EQ(At(0)->bounds.top, 17);
    // The repeat count is the distance: three to the right takes 20 to 23, then two up takes 17 to
    // 15.
    EXPECT_TRUE(tools.KeyDown(set, Qt::Key_Right, 3, 0));
    EXPECT_EQ(At(0)->bounds.left, 23);
    EXPECT_TRUE(tools.KeyDown(set, Qt::Key_Up, 2, 0));
    EXPECT_EQ(At(0)->bounds.top, 15);
    // The second rectangle is not selected and keeps its place.
    EXPECT_EQ(At(1)->bounds.left, 50);
}

TEST_F(SelectToolTest, HandleDragMovesOneCorner) {
    // A first click selects the rectangle, because the corner is taken as a handle only on a
    // selected shape.
    Press(20, 10);
    Release();
    // The bottom-right handle of the first rectangle.
    Press(30, 30);
    Move(35, 45);
    Release();
    EXPECT_EQ(At(0)->bounds.left, 10);
    EXPECT_EQ(At(0)->bounds.right, 35);
    EXPECT_EQ(At(0)->bounds.bottom, 45);
}

TEST_F(SelectToolTest, CtrlADeleteSendsOneRemovalOfThree) {
    tools.askRemove = [] { return true; };
    // Selects everything and yet reports the key as not handled, while Delete below reports true.
    EXPECT_FALSE(tools.KeyDown(set, Qt::Key_A, 1, 8));
    EXPECT_EQ(set.selection().selected.size(), 3u);
    events.clear();
    EXPECT_TRUE(tools.KeyDown(set, Qt::Key_Delete, 1, 0));
    EXPECT_TRUE(Shapes().empty());
    // The three shapes go in a single event that carries the count 3, not in one event each.
    EXPECT_EQ(std::count(events.begin(), events.end(), int(MeasureEvent::ShapesRemoved)), 1);
    ASSERT_EQ(removedCounts.size(), 1u);
    EXPECT_EQ(removedCounts[0], 3);
}

TEST_F(SelectToolTest, DeleteAnsweredNoKeepsEverything) {
    tools.askRemove = [] { return false; };
    SelectAllInLayer(set);
    // The key counts as handled even when the answer is no.
    EXPECT_TRUE(tools.KeyDown(set, Qt::Key_Delete, 1, 0));
    EXPECT_EQ(Shapes().size(), 3u);
}

TEST_F(SelectToolTest, ZOrderMovesTheSingleSelection) {
    Shape* a = At(0);
    Shape* b = At(1);
    Shape* c = At(2);
    // The cases share one layer, so each starts from the order the one before it left; they cannot
    // be rearranged on their own. The end of the list is the top.
    struct Case {
        Shape* selected;
        ZOrderMove move;
        bool moved;
        std::vector<Shape*> order;
    } cases[] = {
        {a, ZOrderMove::Top, true, {b, c, a}},    {a, ZOrderMove::Top, false, {b, c, a}},
        {a, ZOrderMove::Bottom, true, {a, b, c}}, {a, ZOrderMove::Up, true, {b, a, c}},
        {a, ZOrderMove::Down, true, {a, b, c}},   {a, ZOrderMove::Down, false, {a, b, c}},
        {c, ZOrderMove::Down, true, {a, c, b}},
    };
    for (const Case& k : cases) {
        set.selection().Select(k.selected);
        events.clear();
        EXPECT_EQ(MoveSelectionInZOrder(set, k.move), k.moved);
        std::vector<Shape*> order;
        for (const auto& s : Shapes())
            order.push_back(s.get());
        EXPECT_EQ(order, k.order);
        // A move that changes nothing, such as Top for the topmost shape, must not send an event.
        EXPECT_EQ(std::count(events.begin(), events.end(), int(MeasureEvent::DrawingOrderChanged)),
                  k.moved ? 1 : 0);
    }
    // Two objects of no group are not one selection.
    SelectAllInLayer(set);
    EXPECT_FALSE(MoveSelectionInZOrder(set, ZOrderMove::Top));
}

TEST_F(SelectToolTest, MoveUpStepsOverAWholeGroup) {
    tools.SetDrawType(DT_POINT);
    // A point is complete with one press, so it becomes the fourth shape, above the three
    // rectangles.
    Press(150, 80);
    Shape* lone = At(3);
    ShapeGroup g;
    g.members = {At(0), At(1), At(2)};
    set.currentLayer()->groups().push_back(g);
    set.selection().Select(nullptr);
    // The first member selects its group.
    tools.SetDrawType(DT_SELECT);
    Press(20, 10);
    Release();
    EXPECT_EQ(set.selection().selected.size(), 3u);
    // The group moves as one and passes the point, which drops from index 3 to 0.
    EXPECT_TRUE(MoveSelectionInZOrder(set, ZOrderMove::Up));
    EXPECT_EQ(At(0), lone);
    set.selection().Select(lone);
    // One step up takes the point past all three members, from index 0 to 3, so it never ends up
    // between them.
    EXPECT_TRUE(MoveSelectionInZOrder(set, ZOrderMove::Up));
    EXPECT_EQ(At(3), lone);
}

} // namespace
