// Edit > Copy on a live window copies the frame it grabs now, cropped to the selection.

#include "camera/ui/camera_window.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "support/live_camera_fixture.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

class LiveViewCopyTest : public LiveCameraFixture {};

TEST_F(LiveViewCopyTest, CopyTakesTheGrabbedFrameCroppedToTheSelection) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    auto* frame = qobject_cast<CScopeFrame*>(main->currentVideoFrame());
    ASSERT_NE(frame, nullptr);
    CScopeView* view = frame->View();
    ASSERT_TRUE(view->IsCommandEnabled(cmd::ID_EDIT_COPY));
    // With the clipboard emptied first, the image found below can only come from this copy.
    QGuiApplication::clipboard()->clear();
    view->SetSelection(QRectF(QPointF(10.4, 20.6), QPointF(110.5, 70.2)));
    ASSERT_TRUE(view->OnCommand(cmd::ID_EDIT_COPY));
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied && copied->hasImage());
    // The edges are rounded before the size is taken: 10.4 to 110.5 becomes 10 to 111, 101 wide,
    // and 20.6 to 70.2 becomes 21 to 70, 49 high. Rounding the plain width of 100.1 and height of
    // 49.6 would give 100x50 instead.
    EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).size(), QSize(101, 49));
}

} // namespace
