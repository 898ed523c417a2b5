/*
 * Drives the areas drawn over a live camera picture and checks that the editor, the camera and the
 * shared live geometry agree. The fixture opens a simulated microscope camera in a maximized
 * window; areas are switched on by a message posted to the main window and changed by mouse events
 * sent to the viewport. A finished drag writes the exposure or white balance area to the camera,
 * while the ROI area takes effect when ApplyCameraRoi or the ROI group's button applies it. The
 * video device tests first close the microscope's window and open their own device from the camera
 * list. Handlers and device settings that a test replaces are process-wide, so it puts them back
 * at its end.
 */
#include "camera/camera_list.h"
#include "camera/capture_library.h"
#include "camera/ui/camera_area_editor.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_module.h"
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_roi_dlg.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_areas.h"
#include "camera/ui/roi_size_dlg.h"
#include "document/live_geometry.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "platform/camera_source_kind.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/capture/sim_video_device.h"
#include "sdk/capture/vcore_device.h"
#include "sdk/capture/vcore_playback.h"
#include "sdk/lngx/lngx.h"
#include "support/app_bench.h"
#include "support/camera_bench.h"
#include "support/fake_v4l2_device.h"
#include "support/live_camera_fixture.h"
#include "support/shown_frames.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_module.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>

#include <linux/videodev2.h>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using testsupport::WaitFor;

// The three pointers refer to objects that live with the camera window and are not owned here. A
// test that closes that window must stop using them, which is why the video device tests set them
// to null.
class CameraAreaEditorTest : public LiveCameraFixture {
protected:
    void SetUp() override {
        LiveCameraFixture::SetUp();
        CameraWindowController::SetStarterForTesting(nullptr); // the camera's own preview size
        main->resize(1000, 800);
        camera = OpenMicroscope();
        ASSERT_TRUE(camera);
        testsupport::FrameOf(camera->subWindow())->showMaximized();
        view = testsupport::FrameOf(camera->subWindow())->View();
        editor = camera->areaEditor();
        ASSERT_TRUE(view && editor);
    }

    // Asks for an area the way the camera side bar does: a message posted to the main window.
    void Show(CameraArea area, bool show) {
        // The message carries 1 or 0 for show and the area's number. Being posted, it is not
        // handled until the queue is flushed, so the next line delivers it and processEvents then
        // lets its consequences run before a check.
        PostScopeMessage(main.get(), msg::MSG_SHOW_CAMERA_AREA, show ? 1 : 0, int(area));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void Mouse(QEvent::Type type, QPoint client, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(client), view->viewport()->mapToGlobal(QPointF(client)), button, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &e);
    }

    // Viewport position of the bottom-right handle. It is meaningful while the area is shown; a
    // hidden area's box is empty and would give a point unrelated to it.
    QPoint ClientCorner(CameraArea area) {
        const AreaBox b = editor->DocumentBox(area);
        return QPoint(b.right, b.bottom) - view->ScrollPosition();
    }

    CameraWindowController* camera = nullptr;
    CScopeView* view = nullptr;
    CameraAreaEditor* editor = nullptr;
};

// With binning 2 at zoom 1/1, dragging the bottom-right handle by 3 screen pixels grows the area by
// 6 video pixels, on the screen and in the camera.
TEST_F(CameraAreaEditorTest, AShownAreaIsDraggedIntoTheCameraThroughItsHandle) {
    NativeCameraInterface* native = camera->session().camera;
    ASSERT_TRUE(native);
    ASSERT_EQ(native->areas().PutWhiteBalanceArea({100, 100, 300, 250}), 0);
    camera->ApplyBinning(2, true);
    view->Zooming().SetLiveZoom(1, 1, false);
    // The factor of 6 rests on both of these values: 3 screen pixels at 1/1 are 3 pixels of the
    // binned picture, and binning 2 doubles them to 6 video pixels.
    ASSERT_EQ(LiveGeometry().displayZoom, (ZoomRatio{1, 1}));
    ASSERT_EQ(LiveGeometry().binningDivisor, 2);
    // The area was put straight into the camera, so the editor has to read it back before it can
    // show it.
    camera->ReloadCameraAreas();
    EXPECT_EQ(editor->DocumentBox(CameraArea::WhiteBalance), AreaBox{}) << "not shown until asked";

    Show(CameraArea::WhiteBalance, true);
    ASSERT_TRUE(editor->areas()[CameraArea::WhiteBalance].shown);
    EXPECT_TRUE(view->HasOverlay());
    const QPoint corner = ClientCorner(CameraArea::WhiteBalance);
    Mouse(QEvent::MouseMove, corner, Qt::NoButton);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeFDiagCursor);

    Mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton);
    Mouse(QEvent::MouseMove, corner + QPoint(3, 3), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, corner + QPoint(3, 3), Qt::NoButton);
    // The rectangle holds left, top, right and bottom: the right edge goes from 300 to 306 and the
    // bottom from 250 to 256, with the opposite corner unmoved.
    EXPECT_EQ(editor->areas()[CameraArea::WhiteBalance].rect, (AreaRect{100, 100, 306, 256}));
    CameraAreaRect inCamera;
    native->areas().GetWhiteBalanceArea(&inCamera);
    EXPECT_EQ(inCamera, (CameraAreaRect{100, 100, 306, 256}));
    EXPECT_FALSE(editor->areas().Dragged());

    Show(CameraArea::WhiteBalance, false);
    EXPECT_EQ(editor->DocumentBox(CameraArea::WhiteBalance), AreaBox{});
    // Reuses the corner computed while the area was shown, because a hidden area has no box to
    // compute it from.
    Mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, corner, Qt::NoButton);
    EXPECT_FALSE(editor->areas().Dragged()) << "a hidden area takes no presses";
}

// Dragging the top-left handle past the bottom-right corner turns the area over: the drag goes on
// with the bottom-right handle and the cursor follows.
TEST_F(CameraAreaEditorTest, DraggingPastTheOppositeCornerTurnsTheAreaOver) {
    NativeCameraInterface* native = camera->session().camera;
    ASSERT_EQ(native->areas().PutExposureArea({100, 100, 200, 160}), 0);
    view->Zooming().SetLiveZoom(1, 1, false);
    camera->ReloadCameraAreas();
    Show(CameraArea::Exposure, true);
    const AreaBox b = editor->DocumentBox(CameraArea::Exposure);
    const QPoint topLeft = QPoint(b.left, b.top) - view->ScrollPosition();
    Mouse(QEvent::MouseButtonPress, topLeft, Qt::LeftButton);
    // The corner goes from (100, 100) to (250, 200), past the fixed one at (200, 160). The fixed
    // corner becomes the top left, so the area is {200, 160, 250, 200} and the pointer now holds
    // its bottom right.
    Mouse(QEvent::MouseMove, topLeft + QPoint(150, 100), Qt::LeftButton);
    EXPECT_EQ(editor->areas()[CameraArea::Exposure].handle, AreaHandle::BottomRight);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeFDiagCursor);
    Mouse(QEvent::MouseButtonRelease, topLeft + QPoint(150, 100), Qt::NoButton);
    EXPECT_EQ(editor->areas()[CameraArea::Exposure].rect, (AreaRect{200, 160, 250, 200}));
    CameraAreaRect inCamera;
    native->areas().GetExposureArea(&inCamera);
    EXPECT_EQ(inCamera, (CameraAreaRect{200, 160, 250, 200}));
}

TEST_F(CameraAreaEditorTest, ShowRequestsWithoutACameraWindowOrForOtherAreasChangeNothing) {
    // Posted by hand with an area number that matches none of the four areas checked below. A
    // valid request follows, to show that the message path itself works.
    PostScopeMessage(main.get(), msg::MSG_SHOW_CAMERA_AREA, 1, 7);
    QCoreApplication::sendPostedEvents();
    for (CameraArea a :
         {CameraArea::Exposure, CameraArea::WhiteBalance, CameraArea::Roi, CameraArea::BlackBalance})
        EXPECT_FALSE(editor->areas()[a].shown);
    Show(CameraArea::BlackBalance, true);
    EXPECT_TRUE(editor->areas()[CameraArea::BlackBalance].shown);
}

} // namespace

namespace {

// The ROI switch takes the drawn ROI area (edges and sides made even) as the camera's ROI; the
// whole frame leaves the ROI off; an area below 33 pixels a side is refused with a message.
TEST_F(CameraAreaEditorTest, TheRoiSwitchTakesTheRoiAreaAsTheCamerasRoi) {
    std::vector<QString> failures;
    CameraWindowController::SetFailureHandlerForTesting(
        [&](const QString& text) { failures.push_back(text); });
    NativeCameraInterface* native = camera->session().camera;
    Show(CameraArea::Roi, true);
    // The corner is rounded down to even and the sides up: left 101 becomes 100, the width 302 -
    // 101 = 201 becomes 202 and the height 201 - 60 = 141 becomes 142.
    editor->areas()[CameraArea::Roi].rect = {101, 60, 302, 201};
    ASSERT_TRUE(ApplyCameraRoi(*camera, true));
    CameraRoi roi;
    native->geometry().GetRoi(&roi);
    EXPECT_EQ((std::tuple{roi.x, roi.y, roi.width, roi.height}), (std::tuple{100, 60, 202, 142}));
    // A reference, not a copy, so later reads through `g` see each change of the ROI, including
    // the full size used near the end of the test.
    const LiveFrameGeometry& g = LiveGeometry();
    EXPECT_TRUE(g.roiSet);
    EXPECT_EQ((std::tuple{g.roiX, g.roiY, g.roiWidth, g.roiHeight}), (std::tuple{100, 60, 202, 142}));
    EXPECT_EQ(editor->areas()[CameraArea::Roi].rect, (AreaRect{0, 0, 202, 142})) << "the whole new picture";
    // Counts from after the switch and waits for three more frames, so the checks below see a
    // geometry that new frames have had the chance to overwrite.
    const std::uint64_t seen = vcore_frame_count(camera->session().capture);
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(camera->session().capture) >= seen + 3; }));
    EXPECT_TRUE(LiveGeometry().roiSet) << "the frames of the new size keep the ROI";
    EXPECT_EQ(LiveFrameWidth(), 202);

    // This area is 30 wide and 90 high, so the width alone is enough for the refusal.
    editor->areas()[CameraArea::Roi].rect = {10, 10, 40, 100};
    EXPECT_FALSE(ApplyCameraRoi(*camera, true));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front(), lngx_string("ids_roitosmall"));
    native->geometry().GetRoi(&roi);
    EXPECT_EQ(roi.width, 202) << "the camera keeps its ROI";

    ASSERT_TRUE(ApplyCameraRoi(*camera, false));
    // With its ROI off this camera reports a width of 0, not the size of the whole frame.
    native->geometry().GetRoi(&roi);
    EXPECT_EQ(roi.width, 0);
    EXPECT_FALSE(LiveGeometry().roiSet);
    editor->areas()[CameraArea::Roi].rect = {0, 0, float(g.videoWidth), float(g.videoHeight)};
    ASSERT_TRUE(ApplyCameraRoi(*camera, true));
    EXPECT_FALSE(LiveGeometry().roiSet) << "the whole frame leaves the ROI off";
    CameraWindowController::SetFailureHandlerForTesting(nullptr);
}

} // namespace

namespace {

// The ROI group follows the ROI area: each resize step of a drag (before the release), a typed side
// that moves the area's edge, and the reload after the ROI switch.
TEST_F(CameraAreaEditorTest, TheRoiGroupShowsTheRoiAreaWhileItIsDraggedAndTypedSidesMoveTheArea) {
    CameraSideBarView* bar = CameraPaneView();
    ASSERT_TRUE(bar);
    auto* group = qobject_cast<CCameraRoiDlg*>(bar->Dialog(CameraDialog::Roi));
    ASSERT_TRUE(group) << "the native camera's side bar has the ROI group";
    auto* width = group->findChild<QPushButton*>(QStringLiteral("1572"));
    auto* height = group->findChild<QPushButton*>(QStringLiteral("1574"));
    ASSERT_TRUE(width && height);
    view->Zooming().SetLiveZoom(1, 1, false);
    Show(CameraArea::Roi, true);
    int changes = 0;
    // Counts how often the editor announces a new ROI area; the group's buttons are checked next
    // to it to show that they follow.
    QObject::connect(editor, &CameraAreaEditor::roiAreaChanged, editor, [&] { ++changes; });

    editor->SetRoiRect({20, 20, 220, 160});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ((std::pair{width->text(), height->text()}), (std::pair{QString("200"), QString("140")}));

    const QPoint corner = ClientCorner(CameraArea::Roi);
    Mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton);
    Mouse(QEvent::MouseMove, corner + QPoint(31, 20), Qt::LeftButton);
    EXPECT_EQ(changes, 2) << "told while the drag runs";
    EXPECT_EQ((std::pair{width->text(), height->text()}), (std::pair{QString("232"), QString("160")}))
        << "231 wide: the camera would get 232";
    // The offset is measured from the press, not from the last move: the right edge lands at 220 +
    // 11 = 231, the width is 211, and the button shows it rounded up to 212.
    Mouse(QEvent::MouseMove, corner + QPoint(11, 20), Qt::LeftButton);
    EXPECT_EQ(width->text(), QString("212"));
    Mouse(QEvent::MouseButtonRelease, corner + QPoint(11, 20), Qt::NoButton);
    // Taken after the release, so the check below does not depend on whether the release itself is
    // announced.
    const int afterDrag = changes;

    // Moving the whole area keeps its size: the group is not told.
    const AreaBox box = editor->DocumentBox(CameraArea::Roi);
    // The middle of the box is clear of the handles, so the press takes hold of the whole area. It
    // moves by (5, 5), from {20, 20, 231, 180} to {25, 25, 236, 185}.
    const QPoint inside =
        QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2) - view->ScrollPosition();
    Mouse(QEvent::MouseButtonPress, inside, Qt::LeftButton);
    Mouse(QEvent::MouseMove, inside + QPoint(5, 5), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, inside + QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(changes, afterDrag);
    EXPECT_EQ(editor->areas()[CameraArea::Roi].rect, (AreaRect{25, 25, 236, 185}));

    unsigned askedValue = 0, askedMaximum = 0;
    // Replaces the dialog that asks for a side and records what it was offered. The answer of 100
    // moves the right edge to 25 + 100 = 125 and leaves the other three edges alone.
    SetRoiSizeAsker([&](QWidget*, unsigned maximum, unsigned value) -> std::optional<unsigned> {
        askedMaximum = maximum;
        askedValue = value;
        return 100u;
    });
    width->click();
    EXPECT_EQ(askedValue, 212u) << "the size the button showed";
    EXPECT_EQ(askedMaximum, unsigned(LiveFrameWidth()));
    EXPECT_EQ(editor->areas()[CameraArea::Roi].rect, (AreaRect{25, 25, 125, 185})) << "the rectangle follows";
    EXPECT_EQ(width->text(), QString("100"));
    // An empty optional stands for a cancelled dialog, so the area must stay as it was.
    SetRoiSizeAsker([](QWidget*, unsigned, unsigned) { return std::optional<unsigned>(); });
    height->click();
    EXPECT_EQ(editor->areas()[CameraArea::Roi].rect, (AreaRect{25, 25, 125, 185})) << "cancelled";

    // Apply makes it the camera's ROI; the reload shows the whole new picture.
    group->findChild<QPushButton*>(QStringLiteral("1464"))->click();
    CameraRoi roi;
    camera->session().camera->geometry().GetRoi(&roi);
    // The corner 25 is rounded down to 24, while the sides, 100 and 160, are even already and
    // stay.
    EXPECT_EQ((std::tuple{roi.x, roi.y, roi.width, roi.height}), (std::tuple{24, 24, 100, 160}));
    EXPECT_EQ((std::pair{width->text(), height->text()}), (std::pair{QString("100"), QString("160")}));
    group->findChild<QPushButton*>(QStringLiteral("1462"))->click();
    EXPECT_FALSE(LiveGeometry().roiSet) << "Defaults switches the ROI off";
    // The asker is shared by the process, so the default comes back before the next test.
    SetRoiSizeAsker(nullptr);
}

// A video device with a bridge chip takes its ROI through the capture library, turned back through
// the device's mirroring of its whole read-out, and delivers frames of the ROI's size.
TEST_F(CameraAreaEditorTest, AVideoDeviceTakesItsRoiThroughTheCaptureLibrary) {
    // One camera window at a time: the microscope camera's goes first.
    for (QMdiSubWindow* open : main->mdiArea()->subWindowList())
        open->close();
    // A closed window is deleted through a deferred delete event, which processEvents does not
    // deliver outside a running event loop, so it is flushed by name. Afterwards the fixture's
    // pointers refer to nothing and are cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    camera = nullptr;
    view = nullptr;
    editor = nullptr;
    // Must come before EnumerateCameras, which rebuilds the list that is searched for the device's
    // id below.
    SetFurtherSimulatedCamerasListed(true);
    EnumerateCameras();
    int index = -1;
    for (std::size_t i = 0; i < Cameras().rows().size(); ++i)
        if (Cameras().rows()[i].id == QStringLiteral("sim:uvc-sam"))
            index = int(i);
    ASSERT_GE(index, 0);
    QMdiSubWindow* w = OpenListedCamera(TheMainHost(), index);
    CameraWindowController* device = w ? CameraWindowController::Of(w) : nullptr;
    ASSERT_TRUE(device);
    // The camera window takes the device in place of the microscope camera.
    ASSERT_TRUE(WaitFor([&] {
        return device->session().sourceKind == int(CameraSourceKind::VideoDevice) &&
               device->session().capture && vcore_frame_count(device->session().capture) >= 1;
    }));
    w->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_EQ(CameraWindowController::Current(), device);
    const HVCORE h = device->session().capture;
    const LiveFrameGeometry& g = LiveGeometry();
    ASSERT_TRUE(g.roiSupported);
    // Copied, since `g` follows the live state and the checks after the switch need the size from
    // before it.
    const int videoWidth = g.videoWidth, videoHeight = g.videoHeight;
    ASSERT_EQ(vcore_put_flip(h, 1, 1), 0); // mirrored left to right

    // On the screen the area is 200 by 140 with its right edge at 300. The picture is mirrored
    // left to right, so that edge is the left one in the device's read-out, at videoWidth - 300;
    // the top stays 60.
    device->areaEditor()->SetRoiRect({100, 60, 300, 200});
    ASSERT_TRUE(ApplyCameraRoi(*device, true));
    int x = -1, y = -1, rw = -1, rh = -1;
    ASSERT_EQ(vcore_get_roi(h, &x, &y, &rw, &rh), 0);
    EXPECT_EQ((std::tuple{x, y, rw, rh}), (std::tuple{videoWidth - 300, 60, 200, 140}));
    EXPECT_TRUE(g.roiSet);
    EXPECT_EQ((std::pair{g.videoWidth, g.videoHeight}), (std::pair{videoWidth, videoHeight}))
        << "the video keeps its size";
    EXPECT_EQ(LiveFrameWidth(), 200);
    // Waits for two frames after the switch, so that the sensor's latest frame has the ROI's size
    // and not the earlier one.
    const std::uint64_t seen = vcore_frame_count(h);
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(h) >= seen + 2; }));
    auto* source = dynamic_cast<SimulatedVideoDevice*>(vcore_frame_source(h));
    ASSERT_TRUE(source);
    const FramePtr latest = source->sensor().LatestFrame();
    ASSERT_TRUE(latest);
    EXPECT_EQ((std::pair{latest->width, latest->height}), (std::pair{200, 140})) << "frames of the ROI";

    ASSERT_TRUE(ApplyCameraRoi(*device, false));
    // This device reports a switched-off ROI as the whole frame, unlike the microscope camera,
    // which reports a width of 0.
    ASSERT_EQ(vcore_get_roi(h, &x, &y, &rw, &rh), 0);
    EXPECT_EQ((std::tuple{x, y, rw, rh}), (std::tuple{0, 0, videoWidth, videoHeight}));
    EXPECT_FALSE(g.roiSet);
    SetFurtherSimulatedCamerasListed(false);
}

} // namespace

namespace {

// A plain video device (a V4L2 camera without a bridge chip) has no ROI: the ROI switch leaves its
// picture whole.
TEST_F(CameraAreaEditorTest, APlainVideoDeviceKeepsItsWholePicture) {
    for (QMdiSubWindow* open : main->mdiArea()->subWindowList())
        open->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    camera = nullptr;
    view = nullptr;
    editor = nullptr;
    // The fake device offers a single YUYV size, 160 by 120, so the width of 160 checked below can
    // only be the whole picture.
    FakeV4l2Options options;
    options.card = "Plain UVC Camera";
    options.formats = {{V4L2_PIX_FMT_YUYV, {{160, 120}}}};
    auto device = std::make_shared<FakeV4l2Device>(options);
    // Installed before the enumeration, so that the list is built from the fake device. The row is
    // then found by its kind, not by an id.
    vcore_set_v4l2_io(device);
    EnumerateCameras();
    int index = -1;
    for (std::size_t i = 0; i < Cameras().rows().size(); ++i)
        if (Cameras().rows()[i].kind == int(CameraSourceKind::VideoDevice))
            index = int(i);
    ASSERT_GE(index, 0);
    QMdiSubWindow* w = OpenListedCamera(TheMainHost(), index);
    CameraWindowController* plain = w ? CameraWindowController::Of(w) : nullptr;
    ASSERT_TRUE(plain);
    ASSERT_TRUE(WaitFor([&] {
        return plain->session().sourceKind == int(CameraSourceKind::VideoDevice) &&
               plain->session().capture && vcore_frame_count(plain->session().capture) >= 1;
    }));
    EXPECT_FALSE(LiveGeometry().roiSupported);
    EXPECT_FALSE(plain->areaEditor()->SetShown(CameraArea::Roi, true)) << "no ROI area to draw";
    // Setting a rectangle anyway shows that the refusal comes from the device's lack of an ROI and
    // not from a missing area.
    plain->areaEditor()->SetRoiRect({20, 20, 100, 80});
    EXPECT_FALSE(ApplyCameraRoi(*plain, true));
    EXPECT_FALSE(LiveGeometry().roiSet);
    EXPECT_EQ(LiveFrameWidth(), 160);
    // The window goes first, together with the capture that uses the fake device, and after that
    // the device interface is put back.
    for (QMdiSubWindow* open : main->mdiArea()->subWindowList())
        open->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vcore_set_v4l2_io(nullptr);
}

} // namespace
