/*
 * Runs a capture device through a video window and checks the pixels painted. The device is
 * started and has delivered frames before CaptureLiveSource connects it to the window. The shared
 * live geometry then holds the video size and zoom, from which the view takes its image rectangle.
 * At the end the source is detached before the device stops, and the window is deleted last.
 */
#include "camera/capture_live_source.h"
#include "document/live_geometry.h"
#include "sdk/capture/vcore.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::WaitFor;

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
    frame->SetLiveSource(std::make_unique<CaptureLiveSource>(h));
    EXPECT_TRUE(view->HasImage());

    int w = 0, hgt = 0;
    ASSERT_TRUE(vcore_video_size(h, &w, &hgt));
    LiveGeometry().videoWidth = LiveGeometry().largestWidth = w;
    LiveGeometry().videoHeight = LiveGeometry().largestHeight = hgt;
    view->Zooming().SetZoomPercent(100);
    EXPECT_EQ(LiveGeometry().displayZoom, (ZoomRatio{100, 100}));
    EXPECT_EQ(view->GetImageRect().size(), QSize(LiveFrameWidth(), LiveFrameHeight()));

    QApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    // The image rectangle is in scrolled content coordinates; subtracting the scroll position
    // gives those of the grabbed viewport.
    const QRect r = view->GetImageRect().translated(-view->ScrollPosition());
    int painted = 0;
    // Samples a grid of points 40 pixels apart and counts those that differ from the background
    // grey. A picture pixel may happen to have that grey, so a minimum count is asked for and not
    // every point.
    for (int y = r.top() + 10; y < r.bottom(); y += 40)
        for (int x = r.left() + 10; x < r.right(); x += 40)
            painted += shot.pixel(x, y) != qRgb(0xAB, 0xAB, 0xAB);
    EXPECT_GT(painted, 50) << "the live picture fills the image rectangle";
    EXPECT_EQ(shot.pixel(2, 2), qRgb(0xAB, 0xAB, 0xAB)) << "background around the centred picture";

    // The capture thread makes the display picture at the shown size, never larger than the frame.
    const QSize frameSize(w, hgt);
    auto pictureSizeBecomes = [&](QSize expected) {
        return WaitFor([&] {
            // Each poll asks for a repaint and then reads the size on the capture side, which
            // follows with a delay because another thread makes the picture.
            view->viewport()->update();
            return vcore_display_picture_size(h) == expected;
        });
    };
    EXPECT_TRUE(pictureSizeBecomes(frameSize)) << "at actual size";
    frame->OnCommand(cmd::ID_ZOOM_IN);
    EXPECT_EQ(LiveGeometry().displayZoom, ClampZoom({150, 100}));
    EXPECT_TRUE(pictureSizeBecomes(frameSize)) << "enlarging is left to the paint";
    frame->OnCommand(cmd::ID_ZOOM_OUT);
    frame->OnCommand(cmd::ID_ZOOM_OUT);
    // Two steps down from 150 end at 90, below actual size, where the display picture has to
    // shrink.
    EXPECT_EQ(LiveGeometry().displayZoom, ClampZoom({90, 100}));
    const QSize reduced = view->GetImageRect().size();
    // Without a real reduction the next check would pass on the full-size picture.
    ASSERT_LT(reduced.width(), w);
    EXPECT_TRUE(pictureSizeBecomes(reduced)) << "reduced to the shown size";

    // The reduced picture paints 1:1 and is still the camera's picture.
    QApplication::processEvents();
    const QImage zoomedOut = view->viewport()->grab().toImage();
    const QRect z = view->GetImageRect().translated(-view->ScrollPosition());
    int filled = 0;
    for (int y = z.top() + 10; y < z.bottom(); y += 40)
        for (int x = z.left() + 10; x < z.right(); x += 40)
            filled += zoomedOut.pixel(x, y) != qRgb(0xAB, 0xAB, 0xAB);
    EXPECT_GT(filled, 40);
    EXPECT_FALSE(view->IsCommandEnabled(cmd::ID_MODE_PIPETTE));

    frame->SetLiveSource(nullptr);
    vcore_stop(h);
    vcore_fini();
    delete frame;
}

} // namespace
