// The live focus-stacking window's inset moved with the mouse: a live window opened on the
// simulated microscope camera, its inset carried to another corner, a drag cancelled by a key, the
// corner kept for the next window, the size setting taken while the window runs, and the inset kept
// in its corner of the window while the zoomed composite scrolls.

#include "composite/ui/composite_jobs_module.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "platform/child_frame_class.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "support/live_camera_fixture.h"
#include "support/shown_frames.h"
#include "view/ui/edf_view.h"
#include "view/ui/live_composite_frame.h"
#include "view/ui/live_edf_inset_view.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>

namespace {

using testsupport::Pump;
using testsupport::WaitFor;

class LiveEdfInsetWindowTest : public LiveCameraFixture {
protected:
    void SetUp() override {
        LiveCameraFixture::SetUp();
        app.Start<CompositeJobsModule>();
        settings::Put(AppProfile(), settings::kEdfInsetCorner, 1);
        settings::Put(AppProfile(), settings::kEdfSize, 3);
        camera_ = OpenMicroscope();
        ASSERT_NE(camera_, nullptr);
    }
    // A live focus-stacking window on the camera, shown.
    // The main window makes it as it makes every image window.
    CEdfView* OpenLiveWindow() {
        // Wider than every status bar layout needs, so that the bar's layout leaves the size alone.
        main->resize(1400, 900);
        QMdiSubWindow* window = main->CreateChildFrame(ChildFrameClass::EdfFrame, 556);
        auto* view = window ? qobject_cast<CEdfView*>(LiveCompositeViewOf(window)) : nullptr;
        if (!view)
            return nullptr;
        window->resize(main->mdiArea()->size() * 3 / 4);
        main->mdiArea()->setActiveSubWindow(window);
        view->StartRun(testsupport::FrameOf(camera_->subWindow())->View()->AsImageWindow());
        Pump();
        return view;
    }

    // The composites left in the windows are modified images: the windows go without the question.
    void TearDown() override {
        if (main)
            for (QMdiSubWindow* w : main->mdiArea()->subWindowList())
                if (LiveCompositeViewOf(w))
                    SendScopeMessage(w, msg::MSG_CLOSE_FRAME);
        Pump();
        LiveCameraFixture::TearDown();
    }

    CameraWindowController* camera_ = nullptr;
};

} // namespace

TEST_F(LiveEdfInsetWindowTest, InsetCornersDragReleaseCancelAndTheCornerKeptForTheNextWindow) {
    CEdfView* edf = OpenLiveWindow();
    ASSERT_NE(edf, nullptr);
    QWidget* view = edf->viewport(); // the window's drawing area
    LiveEdfInsetView* inset = edf->Inset();
    ASSERT_NE(inset, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !edf->Composite().empty(); })) << "the camera feeds the window";

    // A quarter of the width in the bottom-left corner, of the live frame's shape.
    const QRect start = inset->Rect();
    EXPECT_EQ(inset->Corner(), EdfInsetCorner::BottomLeft);
    EXPECT_EQ(start.width(), view->width() / 4);
    EXPECT_EQ(start.bottomLeft(), QPoint(0, view->height() - 1));
    EXPECT_NEAR(double(start.height()) / start.width(), double(edf->LastFrame().rows) / edf->LastFrame().cols,
                0.02);

    // The pointer over the inset shows it can be moved; elsewhere the view's tool shows its own.
    edf->OnCommand(cmd::ID_MODE_RECT_SELECT);
    QTest::mouseMove(view, view->rect().center());
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    QTest::mouseMove(view, start.center());
    EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor);
    QTest::mouseMove(view, view->rect().center() + QPoint(1, 1));
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);

    // Carried over the top-right quarter: the corner outlined in red, then dropped there.
    const QRect topRight(QPoint(view->width() - start.width(), 0), start.size());
    QTest::mousePress(view, Qt::LeftButton, {}, start.center());
    ASSERT_TRUE(inset->Dragging());
    EXPECT_EQ(view->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(view, topRight.center());
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(topRight.left(), topRight.center().y()), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(topRight.center().x(), topRight.bottom()), QColor(Qt::red));
    EXPECT_EQ(inset->Corner(), EdfInsetCorner::BottomLeft) << "nothing moves before the release";
    QTest::mouseRelease(view, Qt::LeftButton, {}, topRight.center());
    EXPECT_FALSE(inset->Dragging());
    EXPECT_EQ(inset->Corner(), EdfInsetCorner::TopRight);
    EXPECT_EQ(inset->Rect(), topRight);
    EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor);

    // A key during a drag leaves the inset where it was.
    QTest::mousePress(view, Qt::LeftButton, {}, topRight.center());
    QTest::mouseMove(view, start.center());
    QTest::keyClick(view, Qt::Key_A);
    EXPECT_FALSE(inset->Dragging());
    QTest::mouseRelease(view, Qt::LeftButton, {}, start.center());
    EXPECT_EQ(inset->Corner(), EdfInsetCorner::TopRight);

    // The run's end stores the corner; the next window starts there.
    edf->Stop(false);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kEdfInsetCorner), int(EdfInsetCorner::TopRight));
    EXPECT_TRUE(inset->Rect().isEmpty());
    QRect none;
    EXPECT_EQ(edf->GetLiveRect(none), 0);
    // Once stopped, the former inset is picture like the rest: the view's tools take the mouse.
    QTest::mouseMove(view, topRight.center());
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    QTest::mousePress(view, Qt::LeftButton, {}, topRight.center());
    EXPECT_FALSE(inset->Dragging());
    QTest::mouseRelease(view, Qt::LeftButton, {}, topRight.center());
    CEdfView* next = OpenLiveWindow();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Inset()->Corner(), EdfInsetCorner::TopRight);
    EXPECT_EQ(next->Inset()->Rect().size(), topRight.size());
}

TEST_F(LiveEdfInsetWindowTest, TheSizeSettingReachesTheRunningWindow) {
    CEdfView* view = OpenLiveWindow();
    ASSERT_NE(view, nullptr);
    const int client = view->viewport()->width();
    EXPECT_EQ(view->Inset()->Rect().width(), client * 25 / 100);
    settings::Put(AppProfile(), settings::kEdfSize, 0);
    PostScopeMessage(main.get(), msg::MSG_EDF_INSET_SIZE);
    Pump();
    EXPECT_EQ(view->Inset()->Rect().width(), client * 40 / 100);
}

TEST_F(LiveEdfInsetWindowTest, TheCompositeIsAnImageThatScrollsUnderTheInset) {
    CEdfView* view = OpenLiveWindow();
    ASSERT_NE(view, nullptr);
    // The picture is the composite: the live frame's size, 24-bit, and no editing while live.
    const PackedDib* image = view->Document().Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(QSize(image->width(), image->height()), QSize(LiveFrameWidth(), LiveFrameHeight()));
    EXPECT_EQ(image->bitCount(), 24);
    EXPECT_FALSE(view->CanEditImage());
    ASSERT_TRUE(WaitFor([&] { return view->FramesFed() >= 2; }));

    // Zoomed well past the window's size.
    view->Zooming().SetZoom(8, 1);
    Pump();
    QScrollBar* h = view->horizontalScrollBar();
    QScrollBar* v = view->verticalScrollBar();
    ASSERT_GT(h->maximum(), 0) << "zoomed, the composite scrolls";
    QRect before;
    const int corner = view->GetLiveRect(before);
    EXPECT_EQ(corner, int(EdfInsetCorner::BottomLeft));
    const QImage atStart = view->viewport()->grab().toImage();
    h->setValue(h->maximum());
    v->setValue(v->maximum());
    Pump();
    QRect after;
    EXPECT_EQ(view->GetLiveRect(after), corner);
    EXPECT_EQ(after, before) << "the inset stays in its corner of the window";
    // The picture moved under it, the inset did not: outside the inset the window shows another part.
    const QImage scrolled = view->viewport()->grab().toImage();
    const QPoint outside = before.topRight() + QPoint(20, -20);
    EXPECT_NE(atStart.copy(QRect(outside, QSize(40, 40))), scrolled.copy(QRect(outside, QSize(40, 40))));
}
