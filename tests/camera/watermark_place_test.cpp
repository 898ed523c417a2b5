// Placing the watermark and the geometry marker on live video: the Camera menu's Rotate To, Rotate
// to zero, Move to and Move to zero with their update rules and dialogs, Ctrl+arrow on the marker,
// and the exposure pane's progress bar.
#include "camera/camera_status_texts.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_exposure.h"
#include "camera/ui/camera_window_overlays.h"
#include "image/packed_dib.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "platform/command_ids.h"
#include "sdk/capture/ui/watermark_place_dialogs.h"
#include "sdk/capture/vcore_overlay.h"
#include "sdk/lngx/lngx.h"
#include "support/live_camera_fixture.h"
#include "support/shown_frames.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The command ids as plain unsigned values, the type that the command lookup and the window's
// actions are given below.
constexpr unsigned kRotateTo = cmd::ID_WATERMARK_ROTATE_TO;
constexpr unsigned kRotateToZero = cmd::ID_WATERMARK_ROTATE_TO_ZERO;
constexpr unsigned kMoveTo = cmd::ID_WATERMARK_MOVE_TO;
constexpr unsigned kMoveToZero = cmd::ID_WATERMARK_MOVE_TO_ZERO;
constexpr unsigned kPlaceCommands[] = {kRotateTo, kRotateToZero, kMoveTo, kMoveToZero};

// Works on a camera window opened by the live camera fixture. The tests place overlays either
// straight through the capture library or by commands, dialogs and keys, and read the position
// back from the library each time.
class WatermarkPlaceTest : public LiveCameraFixture {
protected:
    void SetUp() override { LiveCameraFixture::SetUp(); }
    // Asks the command's own update rule, so no menu has to be refreshed first.
    bool Enabled(unsigned id) {
        const CommandRegistration* command = TheMainHost().FindCommand(id);
        // The order matters, as each test guards the next: an unknown command, or one without an
        // update rule, counts as not enabled.
        return command && command->update && command->update().enabled;
    }
    void SetWatermark(HVCORE capture) {
        const PackedDib picture = PackedDib::Create(8, 8, 24);
        // A failure here ends only this helper, not the test that called it.
        ASSERT_TRUE(vcore_set_water(capture, VcoreWatermark{50, &picture}));
    }
    // Moves are relative and return the packed offset, so a move by nothing reads the position
    // without changing it. Rotating by 0 reads the angle in the same way.
    static VcoreOffset Offset(HVCORE capture) { return vcore_unpack_offset(vcore_water_move(capture, 0, 0)); }
};

TEST_F(WatermarkPlaceTest, CommandsAreOfferedByHandleWatermarkAngleAndOffset) {
    // No camera window: no handle.
    for (unsigned id : kPlaceCommands)
        EXPECT_FALSE(Enabled(id)) << id;
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    HVCORE capture = c->session().capture;
    struct Row {
        const char* state;
        // Rows build on one another, so their order can't be changed. Angles are in thousandths of
        // a degree: -2500 turns the watermark by -2.5 degrees, and the later +2500 brings it back
        // to zero while the offset (0, 3) from the row between remains.
        std::function<void()> arrange;
        bool rotateTo, rotateToZero, moveTo, moveToZero;
    };
    const Row rows[] = {
        {"a handle without a watermark", [] {}, false, false, false, false},
        {"a watermark at zero angle and offset", [&] { SetWatermark(capture); }, true, false, true, false},
        {"turned", [&] { vcore_water_rotate(capture, -2500); }, true, true, true, false},
        {"turned and moved", [&] { vcore_water_move(capture, 0, 3); }, true, true, true, true},
        {"moved only", [&] { vcore_water_rotate(capture, 2500); }, true, false, true, true},
        {"watermark removed",
         [&] {
             // A null picture takes the watermark away. All four commands must then go off,
             // although the row before left the watermark moved.
             vcore_set_water(capture, VcoreWatermark{50, nullptr});
         },
         false, false, false, false},
    };
    for (const Row& row : rows) {
        row.arrange();
        EXPECT_EQ(Enabled(kRotateTo), row.rotateTo) << row.state;
        EXPECT_EQ(Enabled(kRotateToZero), row.rotateToZero) << row.state;
        EXPECT_EQ(Enabled(kMoveTo), row.moveTo) << row.state;
        EXPECT_EQ(Enabled(kMoveToZero), row.moveToZero) << row.state;
    }
}

TEST_F(WatermarkPlaceTest, ToZeroCommandsFromTheCameraMenuUndoTheAngleAndTheOffset) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    HVCORE capture = c->session().capture;
    SetWatermark(capture);
    auto* menu = main->menuBar()->findChild<QMenu*>(QStringLiteral("mnu_camera"));
    ASSERT_NE(menu, nullptr);
    // The menu must hold the main window's own action objects, because the test triggers those and
    // not copies.
    for (unsigned id : kPlaceCommands)
        EXPECT_TRUE(menu->actions().contains(main->action(id))) << id;
    // The first row is an ordinary placement. In the second, 40000 is beyond a signed 16-bit
    // number and must survive the packing of the offset. The third turns by a thousandth of a
    // degree and moves by one, the least that should still count as placed.
    const struct { int milliDegrees, x, y; } placements[] = {{12500, -5, 7}, {-359000, 40000, -1}, {1, 0, 1}};
    for (const auto& p : placements) {
        // Turning and moving are relative, but each round ends at zero, so the row's numbers are
        // also the resulting angle and offset.
        vcore_water_rotate(capture, p.milliDegrees);
        vcore_water_move(capture, p.x, p.y);
        // The library was called directly, so the actions don't yet know of the change, and
        // triggering a disabled action does nothing.
        main->RefreshCommandStates();
        ASSERT_TRUE(main->action(kRotateToZero)->isEnabled());
        main->action(kRotateToZero)->trigger();
        EXPECT_EQ(vcore_water_rotate(capture, 0), 0) << p.milliDegrees;
        // The offset stays where it was until its own command.
        EXPECT_EQ(Offset(capture).x, p.x);
        EXPECT_EQ(Offset(capture).y, p.y);
        // No refresh is needed before this one: the offset was already nonzero at the last
        // refresh, so the action is enabled.
        main->action(kMoveToZero)->trigger();
        EXPECT_EQ(Offset(capture).x, 0) << p.x;
        EXPECT_EQ(Offset(capture).y, 0) << p.y;
        main->RefreshCommandStates();
        EXPECT_FALSE(main->action(kRotateToZero)->isEnabled());
        EXPECT_FALSE(main->action(kMoveToZero)->isEnabled());
    }
    // The marker pane's text follows.
    EXPECT_EQ(c->overlays().MarkerPaneText(), MarkerStatusText(OverlayPlacement{}));
}

TEST_F(WatermarkPlaceTest, RotateToAndMoveToDialogsPlaceTheWatermarkWhereTheUserSays) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    HVCORE capture = c->session().capture;
    // Without a watermark no dialog opens.
    EXPECT_EQ(vcore_water_rotatedlg(capture, main.get()), 0);
    EXPECT_EQ(vcore_water_movedlg(capture, main.get()), 0);
    SetWatermark(capture);
    vcore_water_rotate(capture, 30000);
    vcore_water_move(capture, 11, -4);
    main->RefreshCommandStates();
    ASSERT_TRUE(main->action(kRotateTo)->isEnabled());
    ASSERT_TRUE(main->action(kMoveTo)->isEnabled());

    // Each dialog opens at where the watermark is; Cancel changes nothing, OK places it.
    struct Answer {
        bool accept;
        double degrees;
        int left, top;
    };
    // The cancelled answer uses values unlike the current ones, so a wrongly applied Cancel would
    // show. The second has three decimals and a negative side, and the last returns to zero.
    const Answer answers[] = {{false, 90.0, 500, 500}, {true, -45.125, 120, -30}, {true, 0.0, 0, 0}};
    // These follow where the watermark should be, starting from the 30000 thousandths and the (11,
    // -4) set above. They are both what the next dialog must show and what the library must
    // report.
    double shownDegrees = 30.0;
    int shownLeft = 11, shownTop = -4;
    for (const Answer& a : answers) {
        bool seen = false;
        // The trigger below returns only when the modal dialog has closed, so the answer must be
        // queued beforehand. It then runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* angle = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("angle"));
            ASSERT_NE(angle, nullptr);
            EXPECT_DOUBLE_EQ(angle->value(), shownDegrees);
            angle->setValue(a.degrees);
            // Set only after the checks above have passed, so the test also notices a dialog that
            // never opened or lacked its field.
            seen = true;
            // The dialog is known here only as a QWidget, so its slot is called by name.
            QMetaObject::invokeMethod(dialog, a.accept ? "accept" : "reject");
        });
        main->action(kRotateTo)->trigger();
        EXPECT_TRUE(seen);
        if (a.accept)
            shownDegrees = a.degrees;
        // The second answer gives -45.125 * 1000 = -45125. All the angles used have exact binary
        // values, so the cut to int loses nothing. After the cancelled round, 30000 is still
        // expected.
        EXPECT_EQ(vcore_water_rotate(capture, 0), int(shownDegrees * 1000));

        seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* left = dialog->findChild<QSpinBox*>(QStringLiteral("left"));
            auto* top = dialog->findChild<QSpinBox*>(QStringLiteral("top"));
            ASSERT_TRUE(left && top);
            EXPECT_EQ(left->value(), shownLeft);
            EXPECT_EQ(top->value(), shownTop);
            left->setValue(a.left);
            top->setValue(a.top);
            seen = true;
            QMetaObject::invokeMethod(dialog, a.accept ? "accept" : "reject");
        });
        main->action(kMoveTo)->trigger();
        EXPECT_TRUE(seen);
        if (a.accept)
            shownLeft = a.left, shownTop = a.top;
        EXPECT_EQ(Offset(capture).x, shownLeft);
        EXPECT_EQ(Offset(capture).y, shownTop);
    }
}

TEST_F(WatermarkPlaceTest, CtrlArrowsMoveTheShownGeometryMarker) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    HVCORE capture = c->session().capture;
    QWidget* view = testsupport::FrameOf(c->subWindow())->View();
    ASSERT_NE(view, nullptr);
    // sendEvent delivers the key before it returns, so the effect can be checked right after and
    // the event may live on the stack.
    const auto press = [&](int key, Qt::KeyboardModifiers held) {
        QKeyEvent event(QEvent::KeyPress, key, held);
        QApplication::sendEvent(view, &event);
    };
    // A move by nothing again serves to read the position, this time the geometry marker's.
    const auto marker = [&] { return vcore_unpack_offset(vcore_markergeo_move(capture, 0, 0)); };
    MarkerGeometry geometry;
    geometry.x = 20, geometry.y = 30;
    ASSERT_TRUE(vcore_set_markergeo(capture, geometry));
    // A marker that is not shown stays where it is.
    EXPECT_FALSE(vcore_markergeo_can(capture));
    // The flags still have their default, without Shown, so the key must leave x at 20.
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(marker().x, 20);

    geometry.flags = MarkerFlag::Shown;
    // Hands over the same position with Shown added, so the table starts from (20, 30).
    ASSERT_TRUE(vcore_set_markergeo(capture, geometry));
    EXPECT_TRUE(vcore_markergeo_can(capture));
    // With a watermark present as well, each key has two overlays it could affect, and the table
    // shows that only the intended one reacts.
    SetWatermark(capture);
    const struct {
        int key;
        Qt::KeyboardModifiers held;
        // The columns are running totals, not steps. Ctrl with the arrows takes the marker round
        // from (20, 30) through (21, 30), (21, 31) and (20, 31) back to its start. Shift+Right
        // then moves the watermark by 1, Ctrl+Shift+Left turns it by -1000, one degree, and the
        // keypad arrow takes the marker to 19. A plain arrow changes nothing.
        int markerX, markerY, waterX, milliDegrees; // after the key
    } table[] = {
        {Qt::Key_Right, Qt::ControlModifier, 21, 30, 0, 0},
        {Qt::Key_Down, Qt::ControlModifier, 21, 31, 0, 0},
        {Qt::Key_Left, Qt::ControlModifier, 20, 31, 0, 0},
        {Qt::Key_Up, Qt::ControlModifier, 20, 30, 0, 0},
        {Qt::Key_Right, Qt::ShiftModifier, 20, 30, 1, 0},                           // the watermark's key
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 20, 30, 1, -1000},  // turns the watermark
        {Qt::Key_Left, Qt::ControlModifier | Qt::KeypadModifier, 19, 30, 1, -1000}, // keypad arrows too
        {Qt::Key_Left, Qt::NoModifier, 19, 30, 1, -1000},
    };
    for (const auto& row : table) {
        press(row.key, row.held);
        EXPECT_EQ(marker().x, row.markerX) << row.key;
        EXPECT_EQ(marker().y, row.markerY) << row.key;
        EXPECT_EQ(Offset(capture).x, row.waterX) << row.key;
        EXPECT_EQ(vcore_water_rotate(capture, 0), row.milliDegrees) << row.key;
    }
    // The placement lists the marker's x and y, then the watermark's x and y, then its angle, as
    // the last row of the table left them.
    EXPECT_EQ(c->overlays().MarkerPaneText(), MarkerStatusText(OverlayPlacement{19, 30, 1, 0, -1000}));
}

TEST_F(WatermarkPlaceTest, LongExposuresShowAProgressBarAndTooltipInTheExposurePane) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    CMFCStatusBarMoreClick* bar = main->statusBarEx();
    ASSERT_NE(bar, nullptr);
    const int pane = bar->PaneIndex(cmd::ID_PANE_EXPOSURE);
    // The index is used in all the calls below, so a missing pane has to stop the test here.
    ASSERT_GE(pane, 0);
    EXPECT_FALSE(bar->PaneHasProgressBar(pane));
    // 3 seconds get a bar and 2.5 seconds don't, so the limit lies between them. Rows with and
    // without a bar alternate, so each short exposure must also clear away what the long one
    // before it put in the pane.
    const struct {
        unsigned microseconds;
        bool bar;
    } exposures[] = {{3'000'000, true}, {2'500'000, false}, {60'000'000, true}, {0, false}};
    for (const auto& e : exposures) {
        c->exposure().BeginExposureProgress(e.microseconds);
        EXPECT_EQ(bar->PaneHasProgressBar(pane), e.bar) << e.microseconds;
        if (e.bar) {
            // Progress is counted out of 100 whatever the exposure lasts.
            EXPECT_EQ(bar->PaneProgressTotal(pane), 100);
            EXPECT_GE(bar->PaneProgress(pane), 0);
            // The margin of 5 is 150 milliseconds of the 3-second exposure and 3 seconds of the
            // 60-second one.
            EXPECT_LE(bar->PaneProgress(pane), 5); // the exposure has just begun
            // Only the start of the text is compared, as the rest depends on the exposure.
            EXPECT_TRUE(bar->PaneText(pane).startsWith(lngx_string("ids_exposure") + QStringLiteral(": ")));
            EXPECT_EQ(bar->PaneTipText(pane), bar->PaneText(pane));
        } else {
            // A short exposure must leave neither text nor tooltip behind, not just remove the
            // bar.
            EXPECT_EQ(bar->PaneText(pane), QString());
            EXPECT_EQ(bar->PaneTipText(pane), QString());
        }
    }
}

} // namespace
