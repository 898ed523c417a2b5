// Every drawing tool chosen by its command and drawn on a real image view with clicks and moves
// (a right click ends the tools that take any number of points): one finished object of the
// tool's draw type each, announced by one added and one finished event.

#include "mainframe/main_host.h"
#include "measure/model/drawing_tools.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/tool_input_service.h"
#include "platform/command_ids.h"
#include "support/test_images.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Makes a ToolInputService reachable through the module host while the module runs. The host is
// handed a plain pointer to the member, so the module has to outlive its time in the host; the
// fixture stops it in TearDown before its members are destroyed.
class ToolInputModule final : public Module {
public:
    void Start(ModuleHost& host) override { host.Offer<MeasureToolInput>(&input_); }

private:
    ToolInputService input_;
};

// Collects the code of each measure event from construction to destruction. The receiver holds
// this object's address, so it must be neither copied nor moved, and the destructor has to
// unregister it before the vector goes.
struct EventRecorder {
    EventRecorder() {
        id = AddMeasureEventReceiver(
            [this](LayerSet*, MeasureEvent c, const void*) { codes.push_back(int(c)); });
    }
    ~EventRecorder() { RemoveMeasureEventReceiver(id); }
    int Count(MeasureEvent e) const { return int(std::count(codes.begin(), codes.end(), int(e))); }
    int id;
    std::vector<int> codes;
};

class EveryDrawType : public ::testing::Test {
protected:
    // The module with the input service and the object hooks go in before the frame exists, and
    // the picture is attached once the window is exposed, so that the clicks meet a laid-out view.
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
    // The frame goes while the module is still running. Tool state and draw type are process-wide
    // and would otherwise carry over into the next test.
    void TearDown() override {
        delete frame;
        TheMainHost().StopModule(tools);
        Tools() = ToolState{};
        TheDrawingTools().SetDrawType(DT_NONE);
    }
    // Image point to viewport point. The product is taken before the integer division: at 1:2, x
    // 45 gives 45 * 1 / 2 = 22 past the origin, where 1 / 2 first would give 0.
    QPoint At(POINT p) const {
        const LayerSelection& m = view->Document().Layers().selection();
        return {m.originX + int(p.x) * m.r1 / m.r2, m.originY + int(p.y) * m.r1 / m.r2};
    }
    CLayer* Layer() const { return view->Document().Layers().currentLayer(); }
    // A missing layer counts as no objects, so the count can also be taken on a picture on which
    // nothing has been drawn.
    std::size_t Count() const { return Layer() ? Layer()->shapes().size() : 0; }

    ToolInputModule tools;
    CScopeFrame* frame = nullptr;
    CScopeView* view = nullptr;
};

TEST_F(EveryDrawType, EachToolDrawsOneFinishedObjectOfItsType) {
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
        const std::size_t before = Count();
        // A recorder per tool: it sees only this tool's events, so exactly one finish can be
        // demanded although the objects of all tools pile up in the same view.
        EventRecorder events;
        Shape* drawn = nullptr;
        for (const POINT& p : points) {
            QTest::mouseMove(view->viewport(), At(p));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(p));
            // Null until a click has added the tool's object; shapes left by earlier tools are
            // excluded by the comparison with before.
            drawn = Count() > before ? Layer()->shapes().back().get() : nullptr;
            if (drawn && drawn->complete)
                break;
        }
        if (drawn && !drawn->complete)
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, At(points[7]));
        // A polygon hollowness takes a second, inner outline.
        if (drawn && !drawn->complete) {
            for (const POINT& p : {POINT{80, 70}, POINT{110, 72}, POINT{100, 95}}) {
                QTest::mouseMove(view->viewport(), At(p));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(p));
            }
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, At({100, 95}));
        }
        ASSERT_EQ(Count(), before + 1);
        drawn = Layer()->shapes().back().get();
        EXPECT_TRUE(drawn->complete);
        EXPECT_EQ(drawn->GetDrawType(), drawType);
        EXPECT_NE(drawn->GetObjectKind(), -1);
        EXPECT_GE(events.Count(MeasureEvent::ShapesAdded), 1);
        EXPECT_EQ(events.Count(MeasureEvent::ShapeFinished), 1);
    }
}

TEST_F(EveryDrawType, APressOutsideTheImageBeepsAndDrawsNothing) {
    frame->OnCommand(cmd::ID_MEASURE_LINE);
    int beeps = 0;
    // The hook is process-wide and captures a local by reference, so it is cleared again before
    // beeps goes out of scope. The point (250, 200) clicked below lies past both edges of the 200
    // x 150 picture.
    TheDrawingTools().beep = [&beeps] { ++beeps; };
    EventRecorder events;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At({250, 200}));
    TheDrawingTools().beep = nullptr;
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(events.Count(MeasureEvent::ShapesAdded), 0);
}

} // namespace
