// Full screen of an image view: the view leaves its window for the screen and comes back with its
// zoom, scroll position and window; toolbars floating in their own windows hide meanwhile.

#include "view/ui/full_screen.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Toggles an image view to the screen and back, comparing it with the state noted before. Events
// are processed after each toggle so that pending layout and window changes are done before the
// checks.
TEST(FullScreen, RoundTripRestoresZoomScrollAndWindow) {
    CScopeFrame frame(FrameKind::Image, 130);
    frame.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    frame.resize(400, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CScopeView* view = frame.View();
    // The 1200 x 900 picture is larger than the 400 x 300 window, which gives both scroll bars
    // room for the values 300 and 200.
    view->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(1200, 900, 24)), {}, 1, 1);
    QApplication::processEvents();
    EXPECT_FALSE(CanToggleFullScreen(*view)) << "still images never go full screen";
    view->horizontalScrollBar()->setValue(300);
    view->verticalScrollBar()->setValue(200);
    const QRect inFrame = view->geometry();

    // The toggle itself does not depend on CanToggleFullScreen, so a still image can serve here.
    ToggleFullScreen(*view);
    QApplication::processEvents();
    EXPECT_TRUE(IsFullScreen());
    EXPECT_TRUE(view->isWindow());
    EXPECT_FALSE(frame.isVisible()) << "the main window hides";
    EXPECT_TRUE(CanToggleFullScreen(*view)) << "the full-screen view can leave";
    // Fitting changes the zoom, so finding 1:1 again after the second toggle proves that it was
    // put back.
    EXPECT_NE(view->Zooming().Zoom().num, view->Zooming().Zoom().den) << "fitted";

    ToggleFullScreen(*view);
    QApplication::processEvents();
    EXPECT_FALSE(IsFullScreen());
    EXPECT_FALSE(view->isWindow());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(view->Zooming().Zoom().num, 1);
    EXPECT_EQ(view->Zooming().Zoom().den, 1);
    EXPECT_EQ(view->ScrollPosition(), QPoint(300, 200));
    EXPECT_EQ(view->geometry(), inFrame);
}

TEST(FullScreen, FloatingToolbarsHideAndComeBack) {
    QMainWindow main;
    auto* frame = new CScopeFrame(FrameKind::Image, 130);
    main.setCentralWidget(frame);
    auto* docked = main.addToolBar(QStringLiteral("docked"));
    auto* floating = new QToolBar(QStringLiteral("floating"), &main);
    // As a Qt::Tool window the toolbar is top-level despite its parent, so Qt does not hide it
    // along with the main window; full screen has to hide it and show it again itself.
    floating->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    main.resize(500, 400);
    main.show();
    floating->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(floating->isWindow());
    CScopeView* view = frame->View();
    view->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(300, 200, 24)), {}, 1, 1);
    QApplication::processEvents();

    ToggleFullScreen(*view);
    QApplication::processEvents();
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(floating->isVisible()) << "a floating toolbar is a window of its own";
    ToggleFullScreen(*view);
    QApplication::processEvents();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(floating->isVisible());
    // The docked toolbar is an ordinary child and returns with the main window.
    EXPECT_TRUE(docked->isVisible());
}

} // namespace
