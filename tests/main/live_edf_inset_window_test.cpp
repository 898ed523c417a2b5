// The live focus-stacking window's inset moved with the mouse: a live window opened on the
// simulated microscope camera, its inset carried to another corner, a drag cancelled by a key, the
// corner kept for the next window, and the size setting taken while the window runs.

#include "composite/ui/composite_jobs_module.h"
#include "composite/ui/live_composite_window.h"
#include "composite/ui/live_edf_inset_view.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "support/live_camera_fixture.h"

#include <QImage>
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
    LiveCompositeView* OpenLiveWindow() {
        // Wider than every status bar layout needs, so that the bar's layout leaves the size alone.
        main->resize(1400, 900);
        auto* window = new LiveCompositeWindow(LiveCompositeKind::FocusStack, *camera_->frame());
        main->mdiArea()->addSubWindow(window);
        window->show();
        main->mdiArea()->setActiveSubWindow(window);
        Pump();
        return window->View();
    }

    CameraWindowController* camera_ = nullptr;
};

} // namespace

TEST_F(LiveEdfInsetWindowTest, InsetCornersDragReleaseCancelAndTheCornerKeptForTheNextWindow) {
    LiveCompositeView* view = OpenLiveWindow();
    LiveEdfInsetView* inset = view->Inset();
    ASSERT_NE(inset, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !view->Composite().empty(); })) << "the camera feeds the window";

    // A quarter of the width in the bottom-left corner, of the live frame's shape.
    const QRect start = inset->Rect();
    EXPECT_EQ(inset->Corner(), EdfInsetCorner::BottomLeft);
    EXPECT_EQ(start.width(), view->width() / 4);
    EXPECT_EQ(start.bottomLeft(), QPoint(0, view->height() - 1));
    EXPECT_NEAR(double(start.height()) / start.width(),
                double(view->LastFrame().rows) / view->LastFrame().cols, 0.02);

    // The pointer over the inset shows it can be moved; elsewhere it does not.
    QTest::mouseMove(view, start.center());
    EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor);
    QTest::mouseMove(view, view->rect().center());
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);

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
    view->Stop(false);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kEdfInsetCorner), int(EdfInsetCorner::TopRight));
    EXPECT_TRUE(inset->Rect().isEmpty());
    QTest::mousePress(view, Qt::LeftButton, {}, topRight.center());
    EXPECT_FALSE(inset->Dragging()) << "once stopped, the former inset is picture like the rest";
    QTest::mouseRelease(view, Qt::LeftButton, {}, topRight.center());
    LiveCompositeView* next = OpenLiveWindow();
    EXPECT_EQ(next->Inset()->Corner(), EdfInsetCorner::TopRight);
    EXPECT_EQ(next->Inset()->Rect(), topRight);
}

TEST_F(LiveEdfInsetWindowTest, TheSizeSettingReachesTheRunningWindow) {
    LiveCompositeView* view = OpenLiveWindow();
    EXPECT_EQ(view->Inset()->Rect().width(), view->width() * 25 / 100);
    settings::Put(AppProfile(), settings::kEdfSize, 0);
    PostScopeMessage(main.get(), msg::MSG_EDF_INSET_SIZE);
    Pump();
    EXPECT_EQ(view->Inset()->Rect().width(), view->width() * 40 / 100);
}
