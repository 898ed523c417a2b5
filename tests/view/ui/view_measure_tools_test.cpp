// An image view in Measure mode hands its mouse and keys to the measurement tools: tool commands
// choose the draw type, and synthetic clicks, moves and keys on the view draw and edit objects;
// every tool draws one finished object of its type, announced by one added and one finished event.

#include "document/image_window.h"
#include "mainframe/main_host.h"
#include "measure/model/drawing_tools.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/tool_input_service.h"
#include "measure/model/user_lists.h"
#include "measure/objects/circle_shape.h"
#include "measure/objects/measure_object_dialogs.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/poly_shape.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/scalebar_shape.h"
#include "measure/objects/text_shape.h"
#include "measure/objects/units.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "support/test_images.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

class ToolInputModule final : public Module {
public:
    void Start(ModuleHost& host) override { host.Offer<MeasureToolInput>(&input_); }

private:
    ToolInputService input_;
};

// Answers the measurement objects' dialogs in place of a user (no answer: Cancel) and keeps what
// each was shown.
class AnsweredObjectDialogs final : public Module, public MeasureObjectDialogs {
public:
    void Start(ModuleHost& host) override { host.Offer<MeasureObjectDialogs>(this); }
    bool EditText(QString* text) override { return Answer(text, answerText, shownText, textAsks); }
    bool AskScaleBarLength(double* metres) override {
        return Answer(metres, answerMetres, shownMetres, lengthAsks);
    }
    bool AskScaleBarPixels(int* pixels) override {
        return Answer(pixels, answerPixels, shownPixels, pixelAsks);
    }
    bool EditObject(Shape& shape) override { return shape.ShowEditDialog(); }

    std::optional<QString> answerText;
    std::optional<double> answerMetres;
    std::optional<int> answerPixels;
    QString shownText;
    double shownMetres = -1;
    int shownPixels = -1;
    int textAsks = 0, lengthAsks = 0, pixelAsks = 0;
    std::function<void()> whileAsking; // runs while a dialog would be up

private:
    template <class T> bool Answer(T* value, const std::optional<T>& answer, T& shown, int& asks) {
        shown = *value;
        ++asks;
        if (whileAsking)
            whileAsking();
        if (answer)
            *value = *answer;
        return answer.has_value();
    }
};

struct EventRecorder {
    EventRecorder() {
        QObject::connect(&TheMeasureEvents(), &MeasureEvents::observed, &context,
                         [this](LayerSet*, MeasureEvent c, const void*) { codes.push_back(int(c)); });
    }
    int Count(MeasureEvent e) const { return int(std::count(codes.begin(), codes.end(), int(e))); }
    QObject context;
    std::vector<int> codes;
};

class ViewMeasureToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheMainHost().StartModule(tools);
        TheDrawingTools().InstallObjectHooks();
        frame = new CScopeFrame(FrameKind::Image, 130);
        frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        frame->resize(420, 320);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        view = frame->View();
        view->AttachImage(std::make_unique<PackedDib>(testsupport::RandomDib(200, 150, 24, 7)), {}, 1, 1);
        QApplication::processEvents();
    }
    void TearDown() override {
        delete frame;
        TheMainHost().StopModule(tools);
        Tools() = ToolState{};
        TheDrawingTools().SetDrawType(DT_NONE);
    }
    // The window point over an image pixel.
    QPoint At(int x, int y) const {
        const LayerSelection& m = view->Document().Layers().selection();
        return {m.originX + x * m.r1 / m.r2, m.originY + y * m.r1 / m.r2};
    }
    void Click(int x, int y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers k = {}) {
        QTest::mouseClick(view->viewport(), b, k, At(x, y));
    }
    QPoint AtPoint(POINT p) const { return At(int(p.x), int(p.y)); }
    void MoveTo(int x, int y) { QTest::mouseMove(view->viewport(), At(x, y)); }
    CLayer* Layer() const { return view->Document().Layers().currentLayer(); }
    std::size_t ObjectCount() const { return Layer() ? Layer()->shapes().size() : 0; }
    Shape* Last() const { return Layer()->shapes().back().get(); }

    ToolInputModule tools;
    CScopeFrame* frame = nullptr;
    CScopeView* view = nullptr;
};

TEST_F(ViewMeasureToolsTest, ToolCommandsChooseTheDrawTypeAndMeasureMode) {
    EXPECT_TRUE(frame->IsCommandEnabled(cmd::ID_MEASURE_LINE));
    // Object Select needs a layer.
    EXPECT_FALSE(frame->IsCommandEnabled(cmd::ID_MEASURE_OBJECT_SELECT));
    EXPECT_TRUE(frame->OnCommand(cmd::ID_MEASURE_OBJECT_SELECT));
    EXPECT_NE(view->Mode(), ViewMode::Measure);

    EXPECT_TRUE(frame->OnCommand(cmd::ID_MEASURE_ELLIPSE_5));
    EXPECT_EQ(view->Mode(), ViewMode::Measure);
    EXPECT_EQ(TheDrawingTools().drawType(), DT_ELLIPSE5P);
    EXPECT_TRUE(view->IsCommandChecked(cmd::ID_MEASURE_ELLIPSE_5));
    EXPECT_TRUE(view->IsCommandChecked(cmd::ID_MEASURE_ELLIPSE));
    // A group button opens its menu: the view does not run it.
    EXPECT_FALSE(frame->OnCommand(cmd::ID_MEASURE_ELLIPSE));

    // In Track mode the group stays checked, the single tool does not.
    frame->OnCommand(cmd::ID_MODE_TRACK);
    EXPECT_TRUE(view->IsCommandChecked(cmd::ID_MEASURE_ELLIPSE));
    EXPECT_FALSE(view->IsCommandChecked(cmd::ID_MEASURE_ELLIPSE_5));
}

TEST_F(ViewMeasureToolsTest, ClicksOnTheViewDrawALineIntoANewLayer) {
    frame->OnCommand(cmd::ID_MEASURE_LINE);
    Click(20, 30);
    ASSERT_NE(Layer(), nullptr); // the first press made a layer
    MoveTo(80, 30);
    Click(80, 30);
    auto* line = dynamic_cast<Rect*>(Last());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->complete);
    EXPECT_EQ(line->bounds.left, 20);
    EXPECT_EQ(line->bounds.right, 80);
    double length = 0;
    ASSERT_TRUE(line->Values().GetLength(&length));
    EXPECT_NEAR(length, 60.0, 1e-9);
}

TEST_F(ViewMeasureToolsTest, PolygonFinishesOnARightClickAndCircleOnTheSecondClick) {
    frame->OnCommand(cmd::ID_MEASURE_POLYGON);
    Click(10, 10);
    MoveTo(60, 10);
    Click(60, 10);
    MoveTo(60, 60);
    Click(60, 60);
    Click(60, 60, Qt::RightButton);
    auto* poly = dynamic_cast<Poly*>(Last());
    ASSERT_NE(poly, nullptr);
    EXPECT_TRUE(poly->complete);
    EXPECT_EQ(poly->outer.size(), 3u);

    frame->OnCommand(cmd::ID_MEASURE_CIRCLE_CENTRE);
    Click(100, 70);
    MoveTo(120, 70);
    Click(120, 70);
    auto* circle = dynamic_cast<Circle*>(Last());
    ASSERT_NE(circle, nullptr);
    double r = 0;
    ASSERT_TRUE(circle->Values().GetRadius(&r));
    EXPECT_NEAR(r, 20.0, 1e-9);
}

TEST_F(ViewMeasureToolsTest, SelectToolDragsAndArrowKeysNudge) {
    frame->OnCommand(cmd::ID_MEASURE_RECTANGLE_2);
    Click(20, 20);
    MoveTo(60, 50);
    Click(60, 50);
    Shape* box = Last();
    frame->OnCommand(cmd::ID_MEASURE_OBJECT_SELECT);
    EXPECT_EQ(TheDrawingTools().drawType(), DT_SELECT);
    // On the left edge, away from its middle handle.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(20, 25));
    QTest::mouseMove(view->viewport(), At(30, 30));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(30, 30));
    EXPECT_EQ(box->bounds.left, 30);
    EXPECT_EQ(box->bounds.top, 25);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true, 3);
    QApplication::sendEvent(view, &right);
    EXPECT_EQ(box->bounds.left, 33);
    EXPECT_EQ(box->bounds.right, 73);

    // The middle handle of the left edge moves only that edge.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(33, 40));
    QTest::mouseMove(view->viewport(), At(23, 40));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(23, 40));
    EXPECT_EQ(box->bounds.left, 23);
    EXPECT_EQ(box->bounds.right, 73);
}

// Ctrl keeps a line being drawn horizontal and Shift vertical: pressing or releasing either redraws
// the line at once, without a mouse move.
TEST_F(ViewMeasureToolsTest, CtrlAndShiftRedrawTheLineBeingDrawnAtOnce) {
    frame->OnCommand(cmd::ID_MEASURE_LINE);
    Click(20, 30);
    QCursor::setPos(view->viewport()->mapToGlobal(At(80, 50)));
    MoveTo(80, 50);
    auto* line = dynamic_cast<Rect*>(Last());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->bounds.bottom, 50);
    auto key = [this](QEvent::Type type, int k, Qt::KeyboardModifiers held) {
        QKeyEvent event(type, k, held);
        QApplication::sendEvent(view, &event);
    };
    struct Case {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers held; // as the event reports them
        LONG right, bottom;
    };
    const Case cases[] = {
        {QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 80, 30},
        {QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, 80, 50},
        {QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 20, 50},
        {QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 80, 50},
    };
    for (const Case& c : cases) {
        key(c.type, c.key, c.held);
        EXPECT_EQ(line->bounds.right, c.right) << c.key << (c.type == QEvent::KeyPress ? " down" : " up");
        EXPECT_EQ(line->bounds.bottom, c.bottom) << c.key << (c.type == QEvent::KeyPress ? " down" : " up");
    }
    // Outside Measure mode the keys leave the tool alone.
    frame->OnCommand(cmd::ID_MODE_TRACK);
    key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(line->bounds.bottom, 50);
}

// With a line style chosen, the measuring cursor lines follow the pointer in Measure mode only.
TEST_F(ViewMeasureToolsTest, MeasuringCursorLinesFollowThePointerInMeasureMode) {
    MutableAppSettings().measuringCursorLines = 2;
    MoveTo(40, 40);
    EXPECT_FALSE(view->GridMarkers().CursorLinesShown()) << "Track mode";
    frame->OnCommand(cmd::ID_MEASURE_LINE);
    MoveTo(50, 40);
    EXPECT_TRUE(view->GridMarkers().CursorLinesShown());
    view->GridMarkers().HideCursorLines();
    MutableAppSettings().measuringCursorLines = -1;
    MoveTo(60, 40);
    EXPECT_FALSE(view->GridMarkers().CursorLinesShown()) << "no line style";
}

// The calibration line's ends come before the tool: a press on one drags it and draws nothing.
TEST_F(ViewMeasureToolsTest, AnOverlaysHandleTakesThePressBeforeTheTool) {
    class Handle final : public ViewOverlay {
    public:
        bool HasSomethingToDraw(const ImageWindow&) const override { return true; }
        void Draw(QPainter&, const ImageWindow&) override {}
        bool MousePress(ImageWindow&, QPoint) override { return ++presses, true; }
        void MouseRelease(ImageWindow&, QPoint, bool commit) override { released = commit; }
        int presses = 0;
        bool released = false;
    };
    auto handle = std::make_shared<Handle>();
    view->SetOverlay(ViewOverlay::CalibrationLine, handle);
    frame->OnCommand(cmd::ID_MEASURE_POINT);
    Click(20, 30);
    EXPECT_EQ(handle->presses, 1);
    EXPECT_TRUE(handle->released);
    EXPECT_TRUE(!Layer() || Layer()->shapes().empty()) << "no point drawn";
    view->SetOverlay(ViewOverlay::CalibrationLine, nullptr);
    Click(20, 30);
    ASSERT_NE(Layer(), nullptr);
    EXPECT_EQ(Layer()->shapes().size(), 1u);
}

// With a current layer, Select All and Select None are offered once the layer holds objects.
TEST_F(ViewMeasureToolsTest, SelectAllAndNoneNeedObjectsInTheCurrentLayer) {
    EXPECT_TRUE(view->IsCommandEnabled(cmd::ID_EDIT_SELECT_ALL)) << "no layer: the picture";
    EXPECT_FALSE(view->IsCommandEnabled(cmd::ID_EDIT_SELECT_NONE)) << "no rectangle";
    view->Document().Layers().AddLayer(nullptr);
    EXPECT_FALSE(view->IsCommandEnabled(cmd::ID_EDIT_SELECT_ALL)) << "an empty layer";
    frame->OnCommand(cmd::ID_MEASURE_POINT);
    Click(10, 10);
    EXPECT_TRUE(view->IsCommandEnabled(cmd::ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(view->IsCommandEnabled(cmd::ID_EDIT_SELECT_NONE));
}

TEST_F(ViewMeasureToolsTest, SelectAllTakesTheLayersObjectsAndLeavesTheRectangle) {
    frame->OnCommand(cmd::ID_MEASURE_POINT);
    Click(10, 10);
    Click(30, 30);
    frame->OnCommand(cmd::ID_MODE_RECT_SELECT);
    view->SetSelection(QRectF(5, 5, 50, 50));
    LayerSelection& sel = view->Document().Layers().selection();
    sel.Select(nullptr);
    EXPECT_TRUE(frame->OnCommand(cmd::ID_EDIT_SELECT_ALL));
    EXPECT_EQ(sel.selected.size(), 2u);
    EXPECT_EQ(view->Selection(), QRectF(5, 5, 50, 50));
    EXPECT_TRUE(frame->OnCommand(cmd::ID_EDIT_SELECT_NONE));
    EXPECT_TRUE(sel.selected.empty());
}

TEST_F(ViewMeasureToolsTest, EachToolDrawsOneFinishedObjectOfItsType) {
    const unsigned commands[] = {
        cmd::ID_MEASURE_POINT,
        cmd::ID_MEASURE_ANGLE_3,
        cmd::ID_MEASURE_ANGLE_4,
        cmd::ID_MEASURE_LINE,
        cmd::ID_MEASURE_LINE_HORIZONTAL,
        cmd::ID_MEASURE_LINE_VERTICAL,
        cmd::ID_MEASURE_LINE_MULTIPOINT,
        cmd::ID_MEASURE_ARBITRARY_LINE,
        cmd::ID_MEASURE_LINE3P_HORIZONTAL,
        cmd::ID_MEASURE_LINE3P_VERTICAL,
        cmd::ID_MEASURE_TWO_PARALLELS,
        cmd::ID_MEASURE_VERTICAL_4,
        cmd::ID_MEASURE_VERTICAL_3,
        cmd::ID_MEASURE_RECTANGLE_2,
        cmd::ID_MEASURE_RECTANGLE_3,
        cmd::ID_MEASURE_ELLIPSE_2,
        cmd::ID_MEASURE_ELLIPSE_5,
        cmd::ID_MEASURE_CIRCLE_CENTRE,
        cmd::ID_MEASURE_CIRCLE_2,
        cmd::ID_MEASURE_CIRCLE_3,
        cmd::ID_MEASURE_ARC,
        cmd::ID_MEASURE_ANNULUS_CENTRE,
        cmd::ID_MEASURE_ANNULUS_3,
        cmd::ID_MEASURE_TWO_CIRCLES_CENTRE,
        cmd::ID_MEASURE_TWO_CIRCLES_3,
        cmd::ID_MEASURE_POLYGON,
        cmd::ID_MEASURE_CURVE_MULTIPOINT,
        cmd::ID_MEASURE_PROFILE_DEGREE,
        cmd::ID_MEASURE_FLATNESS_RATIO,
        cmd::ID_MEASURE_CIRCLE_HOLLOWNESS,
        cmd::ID_MEASURE_POLYGON_HOLLOWNESS,
        cmd::ID_MEASURE_ARROW,
    };
    const POINT points[] = {{40, 40}, {140, 45}, {150, 110}, {60, 120},
                            {95, 75}, {170, 70}, {100, 135}, {30, 80}};
    for (unsigned id : commands) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(frame->OnCommand(id));
        const int drawType = TheDrawingTools().drawType();
        ASSERT_NE(drawType, DT_NONE);
        const std::size_t before = ObjectCount();
        EventRecorder events;
        Shape* drawn = nullptr;
        for (const POINT& p : points) {
            QTest::mouseMove(view->viewport(), AtPoint(p));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, AtPoint(p));
            drawn = ObjectCount() > before ? Layer()->shapes().back().get() : nullptr;
            if (drawn && drawn->complete)
                break;
        }
        if (drawn && !drawn->complete)
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, AtPoint(points[7]));
        // A polygon hollowness takes a second, inner outline.
        if (drawn && !drawn->complete) {
            for (const POINT& p : {POINT{80, 70}, POINT{110, 72}, POINT{100, 95}}) {
                QTest::mouseMove(view->viewport(), AtPoint(p));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, AtPoint(p));
            }
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, AtPoint({100, 95}));
        }
        ASSERT_EQ(ObjectCount(), before + 1);
        drawn = Layer()->shapes().back().get();
        EXPECT_TRUE(drawn->complete);
        EXPECT_EQ(drawn->GetDrawType(), drawType);
        EXPECT_NE(drawn->GetObjectKind(), -1);
        EXPECT_GE(events.Count(MeasureEvent::ShapesAdded), 1);
        EXPECT_EQ(events.Count(MeasureEvent::ShapeFinished), 1);
    }
}

TEST_F(ViewMeasureToolsTest, APressOutsideTheImageBeepsAndDrawsNothing) {
    frame->OnCommand(cmd::ID_MEASURE_LINE);
    int beeps = 0;
    TheDrawingTools().beep = [&beeps] { ++beeps; };
    EventRecorder events;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, AtPoint({250, 200}));
    TheDrawingTools().beep = nullptr;
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(events.Count(MeasureEvent::ShapesAdded), 0);
}

// The select tool's five drag modes, each started by a press on the view: over nothing a rubber
// band (1), on an object a move (2), on the handle of the only selected object a handle drag (3),
// with Ctrl on a part of an object a part drag (4) and on a label a label drag (5).
TEST_F(ViewMeasureToolsTest, SelectModesOneToFive) {
    frame->OnCommand(cmd::ID_MEASURE_RECTANGLE_2);
    Click(20, 20);
    MoveTo(40, 40);
    Click(40, 40);
    frame->OnCommand(cmd::ID_MEASURE_RECTANGLE_2);
    Click(60, 20);
    MoveTo(80, 40);
    Click(80, 40);
    auto hollow = std::make_unique<Poly>(ObjectKind::PolygonHollowness, POINT{0, 0});
    hollow->SetPoints({{100, 60}, {180, 60}, {180, 140}, {100, 140}},
                      {{120, 80}, {160, 80}, {160, 120}, {120, 120}});
    hollow->complete = true;
    Poly* poly = hollow.get();
    Layer()->AddShape(std::move(hollow));
    Shape* first = Layer()->shapes().front().get();
    Shape* second = std::next(Layer()->shapes().begin())->get();
    frame->OnCommand(cmd::ID_MEASURE_OBJECT_SELECT);
    LayerSelection& sel = view->Document().Layers().selection();
    auto drag = [this](QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, keys, from);
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, keys);
        QApplication::sendEvent(view->viewport(), &move);
        const DrawingTools::Drag mode = TheDrawingTools().drag();
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, keys, to);
        return mode;
    };

    EXPECT_EQ(drag(At(10, 10), At(90, 50)), DrawingTools::Drag::Band);
    EXPECT_EQ(sel.selected.size(), 2u) << "the band takes both rectangles";

    EXPECT_EQ(drag(At(20, 30), At(25, 32)), DrawingTools::Drag::Move);
    EXPECT_EQ(first->bounds.left, 25);
    EXPECT_EQ(second->bounds.left, 65) << "the whole selection moves";

    Click(150, 20); // nothing there: the selection empties
    Click(65, 30);  // the second rectangle alone
    ASSERT_EQ(sel.selected.size(), 1u);
    EXPECT_EQ(drag(At(85, 42), At(95, 47)), DrawingTools::Drag::Handle);
    EXPECT_EQ(second->bounds.right, 95);
    EXPECT_EQ(second->bounds.bottom, 47);
    EXPECT_EQ(first->bounds.right, 45);

    EXPECT_EQ(drag(At(140, 80), At(140, 84), Qt::ControlModifier), DrawingTools::Drag::Part);
    EXPECT_EQ(poly->inner.front().y, 84);
    EXPECT_EQ(poly->outer.front().y, 60) << "only the inner outline";

    // A name label, once the view has drawn it.
    Options().labelName = true;
    first->labelType = 1;
    view->viewport()->repaint();
    ASSERT_FALSE(first->labelRect.isEmpty());
    const POINT offset = first->labelOffset;
    const QPoint label = first->labelRect.center();
    EXPECT_EQ(drag(label, label + QPoint(6, 4)), DrawingTools::Drag::Label);
    EXPECT_NE(first->labelOffset.x, offset.x);
    EXPECT_EQ(first->bounds.left, 25) << "the object stays";
    EXPECT_EQ(sel.selected, std::list<Shape*>{first});
}

// A freehand curve drawn with the button held keeps a sample only every 9 pixels.
TEST_F(ViewMeasureToolsTest, FreehandCurveSamplesNinePixelsApart) {
    frame->OnCommand(cmd::ID_MEASURE_CURVE_RANDOM);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(10, 50));
    for (int x = 11; x <= 70; ++x) {
        QMouseEvent move(QEvent::MouseMove, At(x, 50), view->viewport()->mapToGlobal(At(x, 50)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &move);
    }
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(70, 50));
    Click(70, 50, Qt::RightButton);
    auto* curve = dynamic_cast<Poly*>(Last());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->storedKind(), ObjectKind::RandomCurve);
    ASSERT_GE(curve->outer.size(), 5u);
    for (std::size_t i = 1; i < curve->outer.size(); ++i)
        EXPECT_GE(curve->outer[i].x - curve->outer[i - 1].x, 9) << i;
}

// A right click drops the object being drawn and keeps the tool; a second one leaves the tool for
// Object Select.
TEST_F(ViewMeasureToolsTest, RightClicksCancelTheObjectThenTheTool) {
    frame->OnCommand(cmd::ID_MEASURE_RECTANGLE_2);
    Click(20, 20);
    MoveTo(50, 40);
    ASSERT_EQ(ObjectCount(), 1u);
    EventRecorder events;
    Click(50, 40, Qt::RightButton);
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(events.Count(MeasureEvent::ShapesRemoved), 1);
    EXPECT_EQ(TheDrawingTools().drawType(), DT_RECT2);
    Click(50, 40, Qt::RightButton);
    EXPECT_EQ(TheDrawingTools().drawType(), DT_SELECT);
    EXPECT_TRUE(view->IsCommandChecked(cmd::ID_MEASURE_OBJECT_SELECT));
}

// A composite object type of two points: two clicks make one group of both, selected, announced once.
TEST_F(ViewMeasureToolsTest, ATwoMemberCompositeMakesOneGroup) {
    const std::list<CustomObjectType> saved = MeasureLists().objectTypes;
    MeasureLists().objectTypes = {{"{TWO-POINTS}", QStringLiteral("Two points"), {DT_POINT, DT_POINT}}};
    frame->OnCommand(cmd::ID_MEASURE_POINT); // Measure mode with a tool, then the object type
    TheDrawingTools().StartObjectType("{TWO-POINTS}");
    EventRecorder events;
    Click(30, 30);
    EXPECT_EQ(events.Count(MeasureEvent::CompositeFinished), 0);
    Click(60, 40);
    MeasureLists().objectTypes = saved;
    ASSERT_EQ(ObjectCount(), 2u);
    ASSERT_EQ(Layer()->groups().size(), 1u);
    EXPECT_TRUE(Layer()->groups().front().complete);
    EXPECT_EQ(Layer()->groups().front().members.size(), 2u);
    EXPECT_EQ(view->Document().Layers().selection().selected.size(), 2u);
    EXPECT_EQ(events.Count(MeasureEvent::CompositeFinished), 1);
}

} // namespace

namespace {

class ViewObjectDialogsTest : public ViewMeasureToolsTest {
protected:
    void SetUp() override {
        ViewMeasureToolsTest::SetUp();
        TheMainHost().StartModule(dialogs);
        savedUnit = CurrentLengthUnit();
        FillBuiltInUnits(LengthUnits());
        SetCurrentLengthUnit(4); // micrometres
    }
    void TearDown() override {
        SetCurrentLengthUnit(savedUnit);
        TheMainHost().StopModule(dialogs);
        ViewMeasureToolsTest::TearDown();
    }
    Scalebar* OnlyBar() const {
        return Layer() && Layer()->shapes().size() == 1 ? dynamic_cast<Scalebar*>(Last()) : nullptr;
    }

    AnsweredObjectDialogs dialogs;
    int savedUnit = 0;
};

// On an uncalibrated picture the bar is asked in pixels (100 proposed) and lands in the middle of
// the window, in a layer made for it, announced as a drawn object is; Object Select follows.
TEST_F(ViewObjectDialogsTest, ScaleBarAsksPixelsAndAddsTheBarInTheMiddleOfTheWindow) {
    ASSERT_TRUE(frame->IsCommandEnabled(cmd::ID_MEASURE_SCALE_BAR));
    dialogs.answerPixels = 250;
    EventRecorder events;
    EXPECT_TRUE(frame->OnCommand(cmd::ID_MEASURE_SCALE_BAR));
    EXPECT_EQ(dialogs.pixelAsks, 1);
    EXPECT_EQ(dialogs.lengthAsks, 0);
    EXPECT_EQ(dialogs.shownPixels, 100);
    Scalebar* bar = OnlyBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(view->Document().Layers().currentIndex(), 0);
    EXPECT_EQ(bar->pixelLength, 250);
    EXPECT_TRUE(bar->complete);
    EXPECT_EQ(events.Count(MeasureEvent::ShapesAdded), 1);
    EXPECT_EQ(events.Count(MeasureEvent::ShapeFinished), 1);
    const QPoint middle(view->viewport()->width() / 2, view->viewport()->height() / 2);
    const QPoint anchor = AtPoint(bar->Anchor());
    EXPECT_LE((anchor - middle).manhattanLength(), 2) << anchor.x() << "," << anchor.y();
    EXPECT_EQ(view->Mode(), ViewMode::Measure);
    EXPECT_EQ(TheDrawingTools().drawType(), DT_SELECT);
}

// Calibrated, with a unit that has a factor, the length is asked in it; Cancel, or no dialogs at
// all, adds nothing; an existing layer becomes current rather than a new one being made.
TEST_F(ViewObjectDialogsTest, ScaleBarOnACalibratedPictureAsksALengthAndCancelAddsNothing) {
    view->SetImageCalibration(1e6); // a pixel a micrometre
    LayerSet& set = view->Document().Layers();
    set.AddLayer(nullptr);
    set.SetCurrentLayer(-1);
    EXPECT_TRUE(frame->OnCommand(cmd::ID_MEASURE_SCALE_BAR));
    EXPECT_EQ(dialogs.lengthAsks, 1);
    EXPECT_EQ(dialogs.shownMetres, 0.0);
    EXPECT_EQ(set.currentLayer(), nullptr) << "Cancel changes nothing";
    EXPECT_EQ(set.layers().size(), 1u);

    dialogs.answerMetres = 50e-6;
    frame->OnCommand(cmd::ID_MEASURE_SCALE_BAR);
    EXPECT_EQ(set.layers().size(), 1u);
    EXPECT_EQ(set.currentIndex(), 0);
    Scalebar* bar = OnlyBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->lengthMetres, 50e-6);
    EXPECT_EQ(bar->BarPixelLength(), 50);

    dialogs.answerMetres = 0.0;
    frame->OnCommand(cmd::ID_MEASURE_SCALE_BAR);
    EXPECT_EQ(Layer()->shapes().size(), 1u) << "a length of zero adds nothing";

    SetCurrentLengthUnit(0); // the pixel unit has no factor: pixels are asked
    dialogs.answerPixels = 40;
    frame->OnCommand(cmd::ID_MEASURE_SCALE_BAR);
    EXPECT_EQ(dialogs.pixelAsks, 1);
    EXPECT_EQ(Layer()->shapes().size(), 2u);

    TheMainHost().StopModule(dialogs);
    EXPECT_FALSE(frame->IsCommandEnabled(cmd::ID_MEASURE_SCALE_BAR)) << "no dialogs to ask with";
    TheMainHost().StartModule(dialogs);
}

// The objects' own edit dialogs: a text box its text, a scale bar its length in the form it holds.
// A change is announced (13) and OK on the same value changes nothing.
TEST_F(ViewObjectDialogsTest, TextAndScaleBarEditTheirValuesThroughTheDialogs) {
    LayerSet& set = view->Document().Layers();
    set.AddLayer(nullptr);
    auto made = std::make_unique<Text>(POINT{10, 10});
    made->text = QStringLiteral("old");
    Text* text = made.get();
    set.AddShapeToCurrentLayer(std::move(made));
    EventRecorder events;
    EXPECT_FALSE(text->ShowEditDialog()) << "Cancel";
    EXPECT_EQ(dialogs.shownText, QStringLiteral("old"));
    dialogs.answerText = QStringLiteral("two\nlines");
    EXPECT_TRUE(text->ShowEditDialog());
    EXPECT_EQ(text->text, QStringLiteral("two\nlines"));
    EXPECT_EQ(events.Count(MeasureEvent::ShapePropertyChanged), 1);
    EXPECT_FALSE(text->ShowEditDialog()) << "the same text";
    EXPECT_EQ(events.Count(MeasureEvent::ShapePropertyChanged), 1);

    auto pixelBar = std::make_unique<Scalebar>(POINT{50, 50}, 120, 0.0);
    Scalebar* pixels = pixelBar.get();
    set.AddShapeToCurrentLayer(std::move(pixelBar));
    auto metricBar = std::make_unique<Scalebar>(POINT{50, 90}, -1, 30e-6);
    Scalebar* metric = metricBar.get();
    set.AddShapeToCurrentLayer(std::move(metricBar));

    view->SetImageCalibration(1e6);
    dialogs.answerPixels = 300;
    EXPECT_TRUE(pixels->ShowEditDialog()) << "a pixel bar stays one on a calibrated picture";
    EXPECT_EQ(dialogs.shownPixels, 120);
    EXPECT_EQ(pixels->pixelLength, 300);
    dialogs.answerMetres = 80e-6;
    EXPECT_TRUE(metric->ShowEditDialog());
    EXPECT_DOUBLE_EQ(dialogs.shownMetres, 30e-6);
    EXPECT_DOUBLE_EQ(metric->lengthMetres, 80e-6);
    EXPECT_FALSE(metric->ShowEditDialog()) << "the same length";
    EXPECT_EQ(events.Count(MeasureEvent::ShapePropertyChanged), 3);

    // Without a calibration a metric length could not be drawn: it is asked in pixels.
    view->SetImageCalibration(0);
    EXPECT_TRUE(metric->ShowEditDialog());
    EXPECT_EQ(dialogs.shownPixels, 100);
    EXPECT_EQ(metric->pixelLength, 300);
    EXPECT_EQ(metric->lengthMetres, 0.0);
    // The property pane's edit button reaches the object through the service.
    dialogs.answerText = QStringLiteral("third");
    EXPECT_TRUE(dialogs.EditObject(*text));
    EXPECT_EQ(text->text, QStringLiteral("third"));
}

// A dialog a tool opens over the view takes the measuring cursor lines away (message 1229), and so
// does the message itself.
TEST_F(ViewObjectDialogsTest, ADialogOverTheViewClearsTheMeasuringCursorLines) {
    MutableAppSettings().measuringCursorLines = 0;
    bool shownWhileAsking = true;
    dialogs.whileAsking = [&] { shownWhileAsking = view->GridMarkers().CursorLinesShown(); };
    TheDrawingTools().editText = [this](QString* text) { return dialogs.EditText(text); };
    frame->OnCommand(cmd::ID_MEASURE_TEXT);
    Click(20, 20);
    MoveTo(80, 60);
    ASSERT_TRUE(view->GridMarkers().CursorLinesShown());
    dialogs.answerText = QStringLiteral("label");
    Click(80, 60);
    EXPECT_EQ(dialogs.textAsks, 1);
    EXPECT_FALSE(shownWhileAsking);
    auto* box = dynamic_cast<Text*>(Last());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, QStringLiteral("label"));

    MoveTo(70, 50);
    ASSERT_TRUE(view->GridMarkers().CursorLinesShown());
    SendScopeMessage(view, msg::MSG_CLEAR_CURSOR_LINES);
    EXPECT_FALSE(view->GridMarkers().CursorLinesShown());
    TheDrawingTools().editText = nullptr;
    MutableAppSettings().measuringCursorLines = -1;
}

} // namespace
