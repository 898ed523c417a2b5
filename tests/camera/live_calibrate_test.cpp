// Measure > Calibrate... over a live picture: refused at a reduced resolution and with binning, asked
// below 100 %, and one dialog a window at a time; full screen closes the window's tool windows.
#include "camera/ui/calibrate_dialog.h"
#include "camera/ui/calibration_module.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/grey_level_dlg.h"
#include "camera/ui/st4_test_dialog.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "platform/command_ids.h"
#include "support/live_camera_fixture.h"
#include "support/shown_frames.h"
#include "view/ui/full_screen.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <gtest/gtest.h>

namespace {

// Runs the calibration module on a live camera with its message and its question replaced. The
// texts and percentages are collected, and answer decides what the question returns: false, the
// start value, means No.
class LiveCalibrateTest : public LiveCameraFixture {
protected:
    CalibrationModule* calibration = nullptr;
    QStringList informed;
    std::vector<int> asked;
    bool answer = false;

    // The module is started in the application the base fixture sets up, so the base comes first.
    void SetUp() override {
        LiveCameraFixture::SetUp();
        calibration = &app.Start<CalibrationModule>();
        calibration->inform = [this](const QString& text) { informed << text; };
        calibration->askLiveZoomBelowOne = [this](int percent) {
            asked.push_back(percent);
            return answer;
        };
    }
    // The dialog is a child of its view, so null means that this view has none open.
    CCalibrateDlg* DialogOf(CScopeView& view) { return view.findChild<CCalibrateDlg*>(); }
};

TEST_F(LiveCalibrateTest, ReducedResolutionBinningAndZoomBelowOneAreRefusedOrAsked) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    CScopeView& view = *testsupport::FrameOf(c->subWindow())->View();
    ASSERT_TRUE(view.HasImage());
    const LiveFrameGeometry saved = LiveGeometry();
    // A reference to the geometry shared by the process. The test edits it in place to stage each
    // situation and puts the saved copy back at the end.
    LiveFrameGeometry& g = LiveGeometry();

    // A largest width of twice the video width is what a reduced resolution looks like to the
    // module.
    g.largestWidth = g.videoWidth * 2;
    main->RunCommand(cmd::ID_MEASURE_CALIBRATE);
    ASSERT_EQ(informed.size(), 1);
    EXPECT_EQ(DialogOf(view), nullptr);

    // The size is made full again, so the binning of 2 is the only reason left to refuse.
    g.largestWidth = g.videoWidth;
    g.largestHeight = g.videoHeight;
    g.binningDivisor = 2;
    main->RunCommand(cmd::ID_MEASURE_CALIBRATE);
    ASSERT_EQ(informed.size(), 2);
    EXPECT_EQ(DialogOf(view), nullptr);

    g.binningDivisor = 1;
    // A zoom of 1/2 reaches the question as 50 percent. The user decides here, so no further
    // message is expected.
    g.displayZoom = {1, 2};
    main->RunCommand(cmd::ID_MEASURE_CALIBRATE);
    EXPECT_EQ(asked, std::vector<int>{50});
    EXPECT_EQ(DialogOf(view), nullptr) << "No stops";

    answer = true;
    main->RunCommand(cmd::ID_MEASURE_CALIBRATE);
    CCalibrateDlg* dialog = DialogOf(view);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(calibration->calibrationDialog(), dialog);
    // A second command while the window has its dialog opens no other.
    main->RunCommand(cmd::ID_MEASURE_CALIBRATE);
    EXPECT_EQ(view.findChildren<CCalibrateDlg*>().size(), 1);
    dialog->close();
    // Closing only queues the deletion, and no event loop runs in the test. The queued event is
    // sent by hand, after which the module must no longer point to the dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(calibration->calibrationDialog(), nullptr);
    g = saved;
}

// The calibration line, the grey-level window and the ST4 test belong to the window: the full-screen
// picture takes its place, so they close (the line and the area go with them).
TEST_F(LiveCalibrateTest, FullScreenClosesTheCalibrationGreyLevelAndSt4Windows) {
    CameraWindowController* c = OpenCamera(QStringLiteral("sim:astronomy"));
    ASSERT_NE(c, nullptr);
    CScopeView& view = *testsupport::FrameOf(c->subWindow())->View();
    const LiveFrameGeometry saved = LiveGeometry();
    LiveFrameGeometry& g = LiveGeometry();
    // Full size, no binning and a Yes to the zoom question let the calibration dialog open.
    g.largestWidth = g.videoWidth;
    g.largestHeight = g.videoHeight;
    g.binningDivisor = 1;
    answer = true;
    main->RunCommand(cmd::ID_MEASURE_CALIBRATE);
    main->RunCommand(cmd::ID_GRAY_CALIBRATION);
    main->RunCommand(cmd::ID_ST4_GUIDING);
    ASSERT_NE(DialogOf(view), nullptr);
    ASSERT_NE(CGreycalibrationDlg::Of(&testsupport::FrameOf(c->subWindow())->View()->AsImageWindow()),
              nullptr);
    // This dialog is looked up under the main window, while the calibration dialog is a child of
    // the view.
    ASSERT_NE(main->findChild<St4TestDialog*>(), nullptr);

    ToggleFullScreen(view);
    // The closed windows exist until their queued deletion is sent, and until then the searches
    // below could still find them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(IsFullScreen());
    EXPECT_EQ(DialogOf(view), nullptr);
    EXPECT_EQ(CGreycalibrationDlg::Of(&testsupport::FrameOf(c->subWindow())->View()->AsImageWindow()),
              nullptr);
    EXPECT_EQ(main->findChild<St4TestDialog*>(), nullptr);
    EXPECT_EQ(calibration->calibrationDialog(), nullptr);
    // Full screen is a state of the whole process, so it is left before the test ends.
    ToggleFullScreen(view);
    EXPECT_FALSE(IsFullScreen());
    g = saved;
}

} // namespace
