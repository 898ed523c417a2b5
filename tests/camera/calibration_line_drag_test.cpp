// The calibration line's ends and the whole line move by dragging them in the view, and its ends by
// the arrow keys with a left or right Ctrl or Shift held.

#include "camera/ui/calibration_line_overlay.h"
#include "document/image_window.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Builds one left-button event the way Qt would deliver it: a move has no causing button, a press
// or release names the left one, and `buttons` is the state after the event, so a release passes
// NoButton. `client` is in viewport coordinates. sendEvent runs the handlers before it returns, so
// a check can follow at once.
void Send(CScopeView* view, QEvent::Type type, QPoint client, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(client), QPointF(view->viewport()->mapToGlobal(client)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

TEST(CalibrationLineDragInView, EndsMoveByHalfAPixelAtTwiceTheSizeAndTheHandlerHearsThem) {
    CScopeFrame frame(FrameKind::Image, 130);
    frame.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    frame.resize(700, 500);
    frame.show();
    QApplication::processEvents();
    CScopeView* view = frame.View();
    // Attached at zoom 1 to 2, picture point (100, 60) is shown at (200, 120) and one shown pixel
    // is half a picture pixel.
    view->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(200, 150, 24)), {}, 1, 2);
    QApplication::processEvents();
    auto overlay = CalibrationLineOverlay::Install(view->AsImageWindow());
    overlay->Show({20, 20}, {100, 60});
    int heard = 0;
    overlay->SetMovedHandler([&](QPointF, QPointF) { ++heard; });
    // Viewport position of the picture's top-left corner, read after the frame is shown; the mouse
    // positions below are offsets from it in shown pixels.
    const QPoint origin = view->GetImageRect().topLeft() - view->ScrollPosition();

    // The second end sits at (200, 120) shown pixels.
    Send(view, QEvent::MouseButtonPress, origin + QPoint(200, 120), Qt::LeftButton);
    // One shown pixel right and four down are (0.5, 2) in the picture, so the second end goes from
    // (100, 60) to (100.5, 62). The handler counts one call for the press, move and release
    // together.
    Send(view, QEvent::MouseMove, origin + QPoint(201, 124), Qt::LeftButton);
    Send(view, QEvent::MouseButtonRelease, origin + QPoint(201, 124), Qt::NoButton);
    EXPECT_EQ(overlay->Second(), QPointF(100.5, 62));
    EXPECT_EQ(overlay->First(), QPointF(20, 20));
    EXPECT_EQ(heard, 1);

    // The middle of the line moves both ends; the selection is untouched.
    view->OnCommand(cmd::ID_MODE_RECT_SELECT);
    // The line now runs from (40, 40) to (201, 124) in shown pixels, and (120, 81) lies within a
    // pixel of it. In the rectangle mode a press that the overlay let through would start a
    // selection, which the flag check would show. Ten shown pixels to the left are five in the
    // picture, so the first end goes from 20 to 15.
    const QPoint middle = origin + QPoint(120, 81);
    Send(view, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    Send(view, QEvent::MouseMove, middle + QPoint(-10, 0), Qt::LeftButton);
    Send(view, QEvent::MouseButtonRelease, middle + QPoint(-10, 0), Qt::NoButton);
    EXPECT_EQ(overlay->First(), QPointF(15, 20));
    EXPECT_FALSE(view->Flags() & ViewFlags::Selection);

    // Away from the line the view's own mode takes the button.
    Send(view, QEvent::MouseButtonPress, origin + QPoint(300, 20), Qt::LeftButton);
    Send(view, QEvent::MouseMove, origin + QPoint(340, 60), Qt::LeftButton);
    Send(view, QEvent::MouseButtonRelease, origin + QPoint(340, 60), Qt::NoButton);
    EXPECT_TRUE(view->Flags() & ViewFlags::Selection);
    CalibrationLineOverlay::Remove(view->AsImageWindow());
}

// X11 key symbols of the four modifier keys, as the platform reports them.
constexpr quint32 kShiftLeft = 0xffe1, kShiftRight = 0xffe2, kControlLeft = 0xffe3, kControlRight = 0xffe4;

// Qt has one key code for the left and right key of a pair, so the side travels in the native
// virtual key, here `keySym`. The event goes to the view itself, not to its viewport as the mouse
// events do.
void Key(CScopeView* view, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 keySym = 0) {
    QKeyEvent event(type, key, modifiers, 0, keySym, 0);
    QApplication::sendEvent(view, &event);
}

// Holds a picture at full size, so an arrow step is one picture pixel. `view` points into `frame`;
// TearDown takes the overlay off while both still exist, since the members are destroyed after it.
class CalibrationLineKeys : public ::testing::Test {
protected:
    void SetUp() override {
        frame.resize(500, 400);
        view = frame.View();
        view->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(200, 150, 24)), {}, 1, 1);
        overlay = CalibrationLineOverlay::Install(view->AsImageWindow());
        overlay->Show({20, 20}, {100, 60});
        overlay->SetMovedHandler([this](QPointF, QPointF) { ++heard; });
    }
    void TearDown() override { CalibrationLineOverlay::Remove(view->AsImageWindow()); }
    CScopeFrame frame{FrameKind::Image, 130};
    CScopeView* view = nullptr;
    std::shared_ptr<CalibrationLineOverlay> overlay;
    int heard = 0;
};

TEST_F(CalibrationLineKeys, LeftModifierMovesTheFirstEndRightOneTheSecond) {
    const struct {
        int modifierKey;
        quint32 keySym;
        Qt::KeyboardModifier modifier;
        int arrow;
        QPointF first, second;
    } cases[] = {
        {Qt::Key_Control, kControlLeft, Qt::ControlModifier, Qt::Key_Left, {19, 20}, {100, 60}},
        {Qt::Key_Shift, kShiftLeft, Qt::ShiftModifier, Qt::Key_Up, {20, 19}, {100, 60}},
        {Qt::Key_Control, kControlRight, Qt::ControlModifier, Qt::Key_Right, {20, 20}, {101, 60}},
        {Qt::Key_Shift, kShiftRight, Qt::ShiftModifier, Qt::Key_Down, {20, 20}, {100, 61}},
    };
    for (const auto& c : cases) {
        overlay->Show({20, 20}, {100, 60});
        // This press is what tells the overlay the side: the arrow event that follows carries the
        // modifier but no key symbol.
        Key(view, QEvent::KeyPress, c.modifierKey, c.modifier, c.keySym);
        Key(view, QEvent::KeyPress, c.arrow, c.modifier);
        // Released before the next case: a left key still held would make the right-hand cases
        // move the first end, as the next test shows.
        Key(view, QEvent::KeyRelease, c.modifierKey, Qt::NoModifier, c.keySym);
        EXPECT_EQ(overlay->First(), c.first) << c.keySym << " " << c.arrow;
        EXPECT_EQ(overlay->Second(), c.second) << c.keySym << " " << c.arrow;
    }
    // Four arrows give four calls; the Show at the start of each case does not call the handler.
    EXPECT_EQ(heard, 4);
}

TEST_F(CalibrationLineKeys, BothSidesHeldMoveTheFirstEndAndPlainArrowsScroll) {
    Key(view, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, kControlRight);
    Key(view, QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier, kShiftLeft);
    // The left Shift wins although the right Ctrl went down before it: the first end goes from 20
    // to 21 and the second stays.
    Key(view, QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(overlay->First(), QPointF(21, 20));
    EXPECT_EQ(overlay->Second(), QPointF(100, 60));
    Key(view, QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier, kShiftLeft);
    Key(view, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, kControlRight);
    // Without Ctrl or Shift an arrow is not the line's.
    Key(view, QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(overlay->First(), QPointF(21, 20));
    EXPECT_EQ(overlay->Second(), QPointF(100, 60));
    EXPECT_EQ(heard, 1);
}

TEST_F(CalibrationLineKeys, AnEndStopsAtTheEdgeOfThePicture) {
    overlay->Show({0, 0}, {100, 60});
    Key(view, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, kControlLeft);
    // From the corner, Left and Up would each take a coordinate to -1; both are held at 0.
    Key(view, QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier);
    Key(view, QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(overlay->First(), QPointF(0, 0));
}

TEST_F(CalibrationLineKeys, HoverShowsTheSizingCursorOverAnEndAndTheMoveCursorOverTheLine) {
    frame.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    frame.show();
    QApplication::processEvents();
    const QPoint origin = view->GetImageRect().topLeft() - view->ScrollPosition();
    // With no button held these moves are hovering, not dragging. At full size (100, 60) is the
    // second end itself, (60, 40) the exact middle of the line and (150, 20) well away from it.
    Send(view, QEvent::MouseMove, origin + QPoint(100, 60), Qt::NoButton);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeFDiagCursor);
    Send(view, QEvent::MouseMove, origin + QPoint(60, 40), Qt::NoButton);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeAllCursor);
    Send(view, QEvent::MouseMove, origin + QPoint(150, 20), Qt::NoButton);
    EXPECT_NE(view->viewport()->cursor().shape(), Qt::SizeAllCursor)
        << "away from the line the mode's cursor";
}

} // namespace
