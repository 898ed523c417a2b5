// The calibration line's ends and the whole line move by dragging them in the view.

#include "camera/ui/calibration_line_overlay.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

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
    view->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(200, 150, 24)), {}, 1, 2);
    QApplication::processEvents();
    auto overlay = CalibrationLineOverlay::Install(*view);
    overlay->Show({20, 20}, {100, 60});
    int heard = 0;
    overlay->SetMovedHandler([&](QPointF, QPointF) { ++heard; });
    const QPoint origin = view->GetImageRect().topLeft() - view->ScrollPosition();

    // The second end sits at (200, 120) shown pixels.
    Send(view, QEvent::MouseButtonPress, origin + QPoint(200, 120), Qt::LeftButton);
    Send(view, QEvent::MouseMove, origin + QPoint(201, 124), Qt::LeftButton);
    Send(view, QEvent::MouseButtonRelease, origin + QPoint(201, 124), Qt::NoButton);
    EXPECT_EQ(overlay->Second(), QPointF(100.5, 62));
    EXPECT_EQ(overlay->First(), QPointF(20, 20));
    EXPECT_EQ(heard, 1);

    // The middle of the line moves both ends; the selection is untouched.
    view->OnCommand(cmd::ID_MODE_RECT_SELECT);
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
    CalibrationLineOverlay::Remove(*view);
}

} // namespace
