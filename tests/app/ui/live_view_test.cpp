/*
 * Drives a live video frame from a capture handle: the device starts, at least two frames arrive,
 * then the handle is given to the frame and the view is checked for picture, size, background and
 * zoom steps. The picture size goes through the shared LiveGeometry, so it is filled in before the
 * zoom is set. The handle is taken from the frame again before the capture stops.
 */
#include "app/live_geometry.h"
#include "app/ui/scope_frame.h"
#include "app/ui/scope_view.h"
#include "sdk/capture/vcore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the event loop running while it waits. The predicate is asked once more at the end, so a
// condition met just at the limit still counts.
bool WaitFor(const std::function<bool()>& pred, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

TEST(LiveViewTest, PaintsTheCameraPictureAndZoomsAlongTheLiveLadder) {
    vcore_init({});
    auto* frame = new CScopeFrame(FrameKind::Video, 118);
    frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    frame->resize(1020, 820);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    CScopeView* view = frame->View();
    EXPECT_FALSE(view->HasImage());

    HVCORE h = vcore_device(frame, view, vcore_enum_device().front());
    ASSERT_NE(h, nullptr);
    vcore_get_interface(h)->PutResolutionIndex(2);
    ASSERT_GE(vcore_start(h, frame, 2125, 0, 0, 0, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(h) >= 2; }));
    frame->SetCaptureHandle(h);
    EXPECT_TRUE(view->HasImage());

    int w = 0, hgt = 0;
    ASSERT_TRUE(vcore_video_size(h, &w, &hgt));
    LiveGeometry().videoWidth = LiveGeometry().largestWidth = w;
    LiveGeometry().videoHeight = LiveGeometry().largestHeight = hgt;
    view->SetZoomPercent(100);
    EXPECT_EQ(LiveGeometry().displayZoom, (ZoomRatio{100, 100}));
    EXPECT_EQ(view->GetImageRect().size(), QSize(LiveFrameWidth(), LiveFrameHeight()));

    QApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    // Scrolling shifts the image rectangle, so it is moved into viewport coordinates to match the
    // grabbed pixels.
    const QRect r = view->GetImageRect().translated(-view->ScrollPosition());
    int painted = 0;
    for (int y = r.top() + 10; y < r.bottom(); y += 40)
        for (int x = r.left() + 10; x < r.right(); x += 40)
            painted += shot.pixel(x, y) != qRgb(0xAB, 0xAB, 0xAB);
    EXPECT_GT(painted, 50) << "the live picture fills the image rectangle";
    EXPECT_EQ(shot.pixel(2, 2), qRgb(0xAB, 0xAB, 0xAB)) << "background around the centred picture";

    frame->OnCommand(ViewCommand::ZoomIn);
    EXPECT_EQ(LiveGeometry().displayZoom, ClampZoom({150, 100}));
    frame->OnCommand(ViewCommand::ZoomOut);
    frame->OnCommand(ViewCommand::ZoomOut);
    EXPECT_EQ(LiveGeometry().displayZoom, ClampZoom({90, 100}));
    EXPECT_FALSE(view->IsCommandEnabled(ViewCommand::Pipette));

    frame->SetCaptureHandle(nullptr);
    vcore_stop(h);
    vcore_fini();
    delete frame;
}

} // namespace
