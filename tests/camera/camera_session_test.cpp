/*
 * Runs whole camera sessions in a real main window, on simulated cameras and on a fake V4L2
 * device. Opening a camera starts its capture and hands the session to the global side bar state;
 * closing it, a failed start or an unplugged device undoes both. Many steps finish through posted
 * messages, timers or a camera thread, so the tests wait with WaitFor for an effect they can see
 * and do not check right after the call. The pane, the live geometry, the savers and the settings
 * are shared by the process, so whatever a test changes has to be put back. The plain TEST cases
 * check rules and calculations without a window.
 */
#include "camera/camera_list.h"
#include "camera/camera_side_bar.h"
#include "camera/capture_library.h"
#include "camera/device_change.h"
#include "camera/live_calibration.h"
#include "camera/network_still.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_folder_commands.h"
#include "camera/ui/camera_module.h"
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_stills.h"
#include "document/live_geometry.h"
#include "files/live_frame_saving.h"
#include "files/metadata_fields.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "measure/objects/units.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/capture/marker.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/capture/v4l2_device.h"
#include "sdk/lngx/lngx.h"
#include "support/app_bench.h"
#include "support/camera_bench.h"
#include "support/fake_v4l2_device.h"
#include "support/live_camera_fixture.h"
#include "support/shown_frames.h"
#include "support/test_support.h"
#include "view/ruler_scale.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_module.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>

#include <linux/videodev2.h>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

using testsupport::WaitFor;

// A recorded UVC camera: one capture node with YUYV 160x120. It can refuse to stream and can be
// unplugged (its node disappears).
std::shared_ptr<FakeV4l2Device> RecordedUvcCamera() {
    FakeV4l2Options camera;
    camera.card = "Recorded UVC Camera";
    camera.busInfo = "usb-0000:00:14.0-2";
    camera.usbIds = "vid_1d6b&pid_0102";
    camera.formats = {{V4L2_PIX_FMT_YUYV, {{160, 120}}}};
    // The luma runs from 60 to 159 and repeats every 100 samples, so it fits a byte: sample 250
    // gives 60 + 50 = 110.
    camera.lumaAt = [](std::size_t i) { return std::uint8_t(60 + i % 100); };
    // Shared, so that a test can still unplug the device or make it refuse to stream after the
    // capture library has taken it.
    return std::make_shared<FakeV4l2Device>(camera);
}

// Adds to the live camera fixture a starter with small sizes, a recorder in place of the external
// program, and the clean-up of the global state these tests touch.
class CameraSessionTest : public LiveCameraFixture {
protected:
    void SetUp() override {
        LiveCameraFixture::SetUp();
        CameraPane() = CameraPaneState{};
        // Small video and still sizes keep the simulated frames quick.
        CameraWindowController::SetStarterForTesting([](HVCORE h, QObject* frame) {
            // Index 2 in the model's list of resolutions becomes the live size; the geometry and
            // ratio tests compare against that entry.
            vcore_set_esize(h, 2, 0);
            vcore_set_esize(h, 1, 1);
            return vcore_start(h, frame, 2125, 0, 0, 0, 0);
        });
        CameraStills::SetExternalLauncherForTesting([this](const QString& program, const QString& path) {
            // Stores program and path as one string and starts nothing.
            launched.push_back(program + "|" + path);
        });
    }
    void TearDown() override {
        // The recorder captures this fixture, so it has to be removed before the fixture is gone.
        CameraStills::SetExternalLauncherForTesting(nullptr);
        LiveFrameSavers() = LiveFrameSaving{};
        // Clears a failure that was armed but not used up; otherwise it would hit the first camera
        // of a later test.
        vcore_fail_next_start(0);
        LiveCameraFixture::TearDown();
        // The fake device is taken away after the base TearDown, so it is still there while that
        // runs.
        vcore_set_v4l2_io(nullptr);
        Magnifications().SetCurrentIndex(-1);
        CameraPane() = CameraPaneState{};
        // Delivers what is still queued now, so that it cannot reach the next test.
        QCoreApplication::sendPostedEvents();
    }

    CameraWindowController* Open(const QString& id) { return OpenCamera(id); }

    std::vector<QString> launched;
};

// ---- opening, starting, closing -------------------------------------------------------------------

TEST(CameraSessionRules, StartFailureTextsByCode) {
    struct Case {
        // These codes are above 0x7FFFFFFF, so the table keeps them unsigned and casts them to int
        // at the call.
        std::uint32_t code;
        const char* key;
    };
    for (const Case& c :
         {Case{0x80040216u, "ids_filenofound"}, Case{0x8004022Fu, "ids_videofileformat"},
          Case{0x80040240u, "ids_videofileformat"}, Case{0x80040265u, "ids_videofileformat"},
          Case{0x80004005u, "ids_videofilestartfail"}, Case{0xFFFFFFFFu, "ids_videofilestartfail"}})
        EXPECT_EQ(StartFailureText(int(c.code), QStringLiteral("Cam")),
                  lngx_string(c.key) + QStringLiteral("\nCam"));
}

TEST(CameraSessionRules, DeviceStartArgumentsAndChipFlags) {
    ExmlDevice both;
    both.pidvid = QStringLiteral("vid_aaaa");
    // This entry claims both chips on purpose. The checks below expect chip 1 and the Fbs flag
    // alone, so fbs goes before sam.
    both.fbs = both.sam = both.trigger = both.retry = true;
    ExmlDevice nxp;
    nxp.pidvid = QStringLiteral("vid_bbbb");
    nxp.nxp = nxp.stillmatch = true;
    const std::vector<ExmlDevice> table = {both, nxp};

    // No entry of the table occurs in this device name, so nothing is switched on and the chip
    // flags are 0.
    const DeviceStartArgs none = DeviceStartArgsFor(QStringLiteral("usb#vid_cccc#x"), table);
    EXPECT_EQ(none.trigger + none.stillmatch + none.retry + none.chip, 0);
    EXPECT_EQ(ChipFlagsOf(none.fbs, none.sam, none.nxpLevel, std::nullopt), 0);

    // The table holds just vid_aaaa, which is found inside the longer device name.
    const DeviceStartArgs fbsSam = DeviceStartArgsFor(QStringLiteral("usb#vid_aaaa&pid_1#x"), table);
    EXPECT_EQ(fbsSam.chip, 1);
    EXPECT_EQ(fbsSam.trigger, 1);
    EXPECT_EQ(fbsSam.retry, 1);
    EXPECT_EQ(ChipFlagsOf(fbsSam.fbs, fbsSam.sam, fbsSam.nxpLevel, std::nullopt), ChipFlag::Fbs);

    const DeviceStartArgs n = DeviceStartArgsFor(QStringLiteral("usb#vid_bbbb#x"), table);
    EXPECT_EQ(n.chip, 2);
    EXPECT_EQ(n.stillmatch, 1);
    // An nxp chip gives 2, and variant level 3 adds 4, which makes 6. Without a level that could
    // be read, the 2 stands alone.
    EXPECT_EQ(ChipFlagsOf(false, false, n.nxpLevel, 3), 6);
    EXPECT_EQ(ChipFlagsOf(false, false, n.nxpLevel, std::nullopt), 2) << "an unreadable variant level";
}

TEST_F(CameraSessionTest, FailingSimulatedStartPostsTheFailureAndClosesTheWindow) {
    struct Case {
        std::uint32_t code;
        const char* key;
    };
    for (const Case& c :
         {Case{0x80040216u, "ids_filenofound"}, Case{0x80070005u, "ids_videofilestartfail"}}) {
        SCOPED_TRACE(c.key);
        EnumerateCameras();
        failures.clear();
        // Must be set before the window opens, because opening it starts the capture that picks up
        // the failure.
        vcore_fail_next_start(int(c.code));
        // The QPointer turns null when the window is deleted, which lets the test see it close
        // without touching a dead object.
        QPointer<QMdiSubWindow> window = OpenListedCamera(TheMainHost(), 0);
        ASSERT_NE(window, nullptr);
        CameraWindowController* controller = CameraWindowController::Of(window);
        // Waits for the message and the closed window together, as the test does not rely on which
        // comes first.
        ASSERT_TRUE(WaitFor([&] { return !failures.empty() && window.isNull(); }));
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0], lngx_string(c.key) + QStringLiteral("\nSimulated Microscope Camera"));
        EXPECT_EQ(main->currentVideoFrame(), nullptr);
        EXPECT_EQ(CameraPane().capture, nullptr) << "the side bar holds no camera";
        (void)controller;
    }
}

TEST_F(CameraSessionTest, RecordedV4l2CameraThatCannotStreamFailsWithItsName) {
    auto device = RecordedUvcCamera();
    device->failStreamOn = true;
    vcore_set_v4l2_io(device);
    // Drops the fixture's starter, whose size indexes are meant for the simulated cameras, so that
    // the ordinary start runs on the fake device.
    CameraWindowController::SetStarterForTesting(nullptr);
    EnumerateCameras();
    // The list also holds simulated cameras, so the row is found by its kind, 3 for a video
    // device, and not by a fixed position.
    int index = -1;
    for (std::size_t i = 0; i < Cameras().rows().size(); ++i)
        if (Cameras().rows()[i].kind == 3)
            index = int(i);
    ASSERT_GE(index, 0);
    QPointer<QMdiSubWindow> window = OpenListedCamera(TheMainHost(), index);
    ASSERT_TRUE(WaitFor([&] { return !failures.empty() && window.isNull(); }));
    EXPECT_EQ(failures[0], lngx_string("ids_videofilestartfail") + QStringLiteral("\nRecorded UVC Camera"));

    // A device that vanished before it could be opened gives no session and no message.
    failures.clear();
    // The device goes away after the enumeration, so its row is still in the list and can still be
    // asked for.
    device->present = false;
    // Makes a bare video window and calls its controller directly, which leaves a window whose
    // title and session can be checked after the failed opening.
    QMdiSubWindow* empty = main->CreateChildFrame(ChildFrameClass::VideoFrame, 407);
    CameraWindowController* c = CameraWindowController::Of(empty);
    c->OnOpenCamera(Cameras().rows()[std::size_t(index)]);
    // The condition is never true, so this just runs the event loop for 100 ms and gives a late
    // message the time to show up.
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(c->session().capture, nullptr);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(empty->windowTitle(), QString()) << "no title for a source that never opened";
}

TEST_F(CameraSessionTest, StartHandsTheCameraOverStartsTimersAndCloseUndoesItInOrder) {
    // Written before the camera opens, because the session reads it then; 9 is beyond the last
    // index and becomes 4.
    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("UartBaudrate"), 9);
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->session().uartBaudIndex, 4) << "the baud-rate index is clamped";
    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("UartBaudrate"), 0);
    EXPECT_EQ(CameraPane().capture, c->session().capture);
    EXPECT_EQ(CameraPane().camera, c->session().camera);
    EXPECT_EQ(CameraPane().sourceKind, 1);
    EXPECT_EQ(CameraPane().chipFlags, 0);
    EXPECT_NE(CameraPane().model, nullptr) << "the native camera's model record";
    EXPECT_TRUE(LiveGeometry().roiSupported);
    EXPECT_TRUE(SequencerCapable());
    EXPECT_TRUE(c->TimerRunning(CameraTimer::KeepAwake));
    EXPECT_TRUE(c->TimerRunning(CameraTimer::Status));
    EXPECT_TRUE(c->TimerRunning(CameraTimer::Temperature)) << "the microscope camera reads its temperature";

    c->UpdateFrameRateStatus();
    EXPECT_TRUE(c->session().frameRateText.startsWith(lngx_string("ids_framerate")));

    NativeCameraInterface* camera = c->session().camera;
    // Closing counts as a hand-over too, this time of an empty session, so the counter must go up
    // by exactly one.
    const int handOvers = CameraPane().handOvers;
    c->CloseSession();
    EXPECT_EQ(c->session().capture, nullptr);
    EXPECT_EQ(CameraPane().capture, nullptr);
    EXPECT_EQ(CameraPane().handOvers, handOvers + 1);
    EXPECT_FALSE(c->TimerRunning(CameraTimer::KeepAwake));
    EXPECT_FALSE(c->TimerRunning(CameraTimer::Status));
    EXPECT_FALSE(c->TimerRunning(CameraTimer::Temperature));
    EXPECT_EQ(testsupport::FrameOf(c->subWindow())->windowTitle(), lngx_string("ids_video"));
    // The geometry is emptied along with the session, so nothing goes on calculating with the size
    // of a closed camera.
    EXPECT_EQ(LiveGeometry().videoWidth, 0);
    EXPECT_EQ(testsupport::FrameOf(c->subWindow())->CaptureHandle(), nullptr);
    (void)camera; // gone with its capture handle
}

TEST_F(CameraSessionTest, CameraEventsFromTheCameraThreadReachTheWindowOnTheUiThread) {
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    auto* camera = static_cast<SimulatedCamera*>(c->session().camera);            // opened as sim:microscope
    std::thread sdkThread([camera] { camera->balance().WhiteBalanceOnePush(); }); // notifies on this thread
    // Joining first means that the event was raised before the wait begins; what remains is its
    // way through the event queue to the window.
    sdkThread.join();
    ASSERT_TRUE(WaitFor([&] { return c->cameraEventsHandled() >= 1; }, 5000));
    // The event was raised on sdkThread, but the handler must run on the application's thread,
    // where widgets may be used.
    EXPECT_EQ(c->lastCameraEventThread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(camera->lastHandledEvent(), 4u) << "the code goes back to the camera";

    // A plain QObject is no camera window, so posting to it returns 0 and the real frame below
    // returns 1.
    QObject stranger;
    EXPECT_EQ(PostCameraEvent(&stranger, 4), 0) << "only existing camera windows get events";
    EXPECT_EQ(PostCameraEvent(testsupport::FrameOf(c->subWindow()), 4), 1);
}

TEST_F(CameraSessionTest, AVideoFileTitleShowsTheFileNameAndTheListLeavesItAlone) {
    QMdiSubWindow* w = main->CreateChildFrame(ChildFrameClass::VideoFrame, 407);
    CameraWindowController* c = CameraWindowController::Of(w);
    // On Linux Qt does not take a backslash for a path separator, so the title code has to cut
    // this path down to run.avi itself.
    c->OnOpenFileOrUrl(QStringLiteral("C:\\data\\run.avi"), false);
    c->SetSessionTitle(true);
    EXPECT_EQ(w->windowTitle(), lngx_string("ids_video") + QStringLiteral(" [run.avi]"));
    EXPECT_EQ(c->session().sourceKind, 4);
    // Makes the file's window the current video window, which is the one that opening a listed
    // camera would otherwise take over.
    main->setCurrentVideoFrame(w);
    EnumerateCameras();
    EXPECT_EQ(OpenListedCamera(TheMainHost(), 0), nullptr) << "a video-file window keeps its file";
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    c->SetSessionTitle(false);
    EXPECT_EQ(w->windowTitle(), lngx_string("ids_video"));
}

TEST_F(CameraSessionTest, PausedSessionKeepsItsCamera) {
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    HVCORE before = c->session().capture;
    vcore_set_state(before, 1); // paused is busy too
    // Asks the same window for a different camera. Since a paused capture counts as busy, the
    // request must change nothing.
    c->OnOpenCamera(CameraDeviceInfo{QStringLiteral("sim:astronomy"), QStringLiteral("Sky"), 1});
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(c->session().capture, before);
}

// ---- live geometry, calibration and scale bar ------------------------------------------------------

TEST_F(CameraSessionTest, GeometryAgreesWithTheFramesUnderRoiRotationAndBinning) {
    // The size that the program calculates has to agree with three things: the formula below, the
    // frames the camera delivers and the picture that GrabFrame returns.
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    NativeCameraInterface* camera = c->session().camera;
    // The camera's own frames, rounded to even sizes as the live view shows them.
    auto framesMatch = [&] {
        // Masking with ~1 rounds down to an even number, so 243 becomes 242. The test is false
        // until a first frame exists.
        const FramePtr latest = camera->LatestFrame();
        return latest && (latest->width & ~1) == LiveFrameWidth() &&
               (latest->height & ~1) == LiveFrameHeight();
    };
    // Taken at binning 1 without rotation, so every step below can be worked out from this one
    // size.
    const int w0 = LiveFrameWidth(), h0 = LiveFrameHeight();
    ASSERT_GT(w0, 0);
    struct Step {
        unsigned binning, rotation;
    };
    // The last step goes back to binning 1 and no rotation, so the ROI part below starts from the
    // plain picture.
    for (const Step& s : {Step{2, 0}, Step{3, 270}, Step{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "binning " << s.binning << " rotation " << s.rotation);
        c->ApplyBinning(s.binning, false);
        c->ApplyRotation(s.rotation, false);
        const bool turned = s.rotation == 90 || s.rotation == 270;
        // A quarter turn swaps the sides before the division. For example, a picture of 648 x 486
        // at binning 3 and 270 degrees becomes 162 x 216.
        EXPECT_EQ(LiveFrameWidth(), ((turned ? h0 : w0) / int(s.binning)) & ~1);
        EXPECT_EQ(LiveFrameHeight(), ((turned ? w0 : h0) / int(s.binning)) & ~1);
        // The geometry changes at once, but frames with the old settings may still be under way,
        // so the comparison is repeated until they agree.
        EXPECT_TRUE(WaitFor(framesMatch, 10000));
        PackedDib frame =
            GrabFrame(c->session().capture, false, kCaptureRGB24, nullptr, c->stills().SourceInfo());
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(frame.header()->biWidth, LiveFrameWidth());
        EXPECT_EQ(frame.header()->biHeight, LiveFrameHeight());
    }
    // A hardware ROI: the camera reads out the region, the geometry shows its size.
    CameraRoi roi{64, 32, 320, 240};
    ASSERT_EQ(camera->geometry().PutRoi(roi), 0);
    LiveFrameGeometry& g = LiveGeometry();
    const Resolution full = camera->model().resolutions.front();
    // PutRoi went straight to the camera, so the test has to enter the region in the geometry
    // itself.
    g.roiSet = true;
    // The ROI is in pixels of the first, full resolution and the geometry in pixels of the video:
    // at half size 320 becomes 160. Multiplying first matters, as the integer division would
    // otherwise cut the ratio to 0.
    g.roiWidth = roi.width * g.videoWidth / full.width;
    g.roiHeight = roi.height * g.videoHeight / full.height;
    EXPECT_TRUE(WaitFor(framesMatch, 10000));
    EXPECT_EQ(LiveFrameWidth(), g.roiWidth & ~1);
}

TEST_F(CameraSessionTest, AResolutionChangeFromTheSideBarResizesTheLiveGeometry) {
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    const std::vector<Resolution>& sizes = c->session().camera->model().resolutions;
    ASSERT_EQ(LiveGeometry().videoWidth, sizes[2].width);
    // Asks for index 1 while index 2 is running. The message is posted, so the change is waited
    // for.
    PostScopeMessage(main.get(), msg::MSG_SET_RESOLUTION, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return LiveGeometry().videoWidth == sizes[1].width; }, 5000));
    EXPECT_EQ(LiveGeometry().videoHeight, sizes[1].height);
    EXPECT_EQ(LiveFrameWidth(), sizes[1].width & ~1);
    const ResolutionPair pair = c->GetLiveResolution();
    // The pair holds the full width first and the current width second; 0.5 means that the second
    // resolution is half as wide as the full one.
    EXPECT_EQ(double(pair.second) / double(pair.first), 0.5);
}

TEST_F(CameraSessionTest, LiveAndStillResolutionRatios) {
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    const CameraModel& model = c->session().camera->model();
    const ResolutionPair live = c->GetLiveResolution();
    EXPECT_EQ(double(live.second) / double(live.first),
              double(model.resolutions[2].width) / model.resolutions[0].width);
    c->ApplyBinning(2, false);
    const ResolutionPair binned = c->GetLiveResolution();
    // Binning by 2 doubles the first number, so the ratio of the pair halves even though the
    // resolution chosen is the same.
    EXPECT_EQ(binned.first, live.first * 2);
    const ResolutionPair still = c->GetStillResolution();
    EXPECT_EQ(still.first, model.stills.front().width);

    LiveFrameGeometry g;
    g.videoWidth = 1296;
    g.largestWidth = 2592;
    g.binningDivisor = 2;
    // Without a camera the pair comes from the geometry alone: 2592 * 2 = 5184 against 1296, a
    // ratio of 1 to 4.
    const ResolutionPair fallback = LiveResolutionOf(nullptr, g);
    EXPECT_EQ(fallback.first, 5184);
    EXPECT_EQ(fallback.second, 1296);
}

TEST(CameraScaleBar, LabelsAndLengths) {
    // The label is the first digit of the number times a power of ten: 5 and 1 give 50, 150 is cut
    // to 100, and 25 with -3 is 0.025, cut to 2/100.
    EXPECT_EQ(ScaleLabel(5, 1, QStringLiteral("um")), QStringLiteral("50um"));
    EXPECT_EQ(ScaleLabel(150, 0, QStringLiteral("um")), QStringLiteral("100um"));
    EXPECT_EQ(ScaleLabel(25, -3, QStringLiteral("mm")), QStringLiteral("2/100(mm)"));

    ScaleBarInput in;
    in.calibration = 2e6; // 2 pixels per micrometre at the full sensor
    in.videoWidth = 1000;
    in.videoHeight = 750;
    in.largestWidth = 2000;
    in.largestHeight = 1500;
    in.unitsPerMetre = 1e6;
    in.abbreviation = QStringLiteral("um");
    const VideoScaleBar bar = ComputeVideoScaleBar(in);
    ASSERT_GT(bar.liveLength, 0);
    ASSERT_TRUE(bar.liveLabel.endsWith(QStringLiteral("um")));
    // The bar covers its labelled length: 1 pixel of the half-size picture is 1 micrometre.
    EXPECT_DOUBLE_EQ(bar.liveLength, bar.liveLabel.chopped(2).toDouble());
    EXPECT_EQ(bar.stillLength, 0) << "no still sizes";
    in.binning = 2;
    // Binning by 2 halves the scale again, to half a pixel per micrometre, so a bar labelled 100um
    // is 50 pixels long.
    EXPECT_DOUBLE_EQ(ComputeVideoScaleBar(in).liveLength * 2,
                     ComputeVideoScaleBar(in).liveLabel.chopped(2).toDouble());

    // Each of the three changes alone must switch the bar off: astronomy mode, no usable length
    // unit and no calibration. The length is then 0, the label is empty and the ticks fall back to
    // the plain ruler step.
    for (auto mutate : std::vector<std::function<void(ScaleBarInput&)>>{
             [](ScaleBarInput& i) { i.astronomy = true; }, [](ScaleBarInput& i) { i.unitsPerMetre = -1; },
             [](ScaleBarInput& i) { i.calibration = 0; }}) {
        ScaleBarInput off = in;
        mutate(off);
        const VideoScaleBar none = ComputeVideoScaleBar(off);
        EXPECT_EQ(none.liveLength, 0);
        EXPECT_TRUE(none.liveLabel.isEmpty());
        EXPECT_DOUBLE_EQ(VideoTickSpacing(off), double(GetRulerTickStep(1, 1)));
    }
}

TEST_F(CameraSessionTest, MagnificationChangeCalibratesTheLiveVideoAndItsScaleBar) {
    FillBuiltInUnits(LengthUnits());
    // The unit is global and goes into the bar's label, so it is chosen before the calibration and
    // set back to 0 at the end.
    SetCurrentLengthUnit(4); // micrometres
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    // No magnification is chosen yet, so there is neither a calibration nor a bar to draw.
    EXPECT_EQ(LiveGeometry().calibration, 0);
    EXPECT_EQ(vcore_get_scale(c->session().capture).liveLength, 0);

    Magnifications()[3] = {QStringLiteral("10x"), 2e6};
    Magnifications().SetCurrentIndex(3);
    // Changing the table does not recalibrate the live video by itself here; the posted message
    // does, which is why the result is waited for.
    PostScopeMessage(main.get(), msg::MSG_MAGNIFICATION_CHANGED);
    ASSERT_TRUE(WaitFor([] { return LiveGeometry().calibration > 0; }, 5000));
    EXPECT_EQ(LiveGeometry().calibration, 2e6);
    const VcoreScaleBar bar = vcore_get_scale(c->session().capture);
    EXPECT_GT(bar.liveLength, 0);
    EXPECT_FALSE(bar.liveLabel.isEmpty());
    EXPECT_EQ(bar.magnification, QStringLiteral("10x"));
    EXPECT_GT(bar.stillLength, 0);

    // The capture library draws the bar in the lower right corner of the live picture.
    QImage canvas(LiveFrameWidth(), LiveFrameHeight(), QImage::Format_RGB32);
    // The canvas starts black, so a white pixel at the probed place can only come from the bar.
    canvas.fill(Qt::black);
    {
        // The inner block ends the painter before the image is read, so all drawing has reached
        // the canvas by then.
        QPainter painter(&canvas);
        vcore_draw_gdi(c->session().capture, &painter, canvas.rect(), LiveFrameWidth(), LiveFrameHeight());
    }
    EXPECT_EQ(canvas.pixelColor(canvas.width() - 18, canvas.height() - 19), QColor(Qt::white));

    // The snapshot carries the calibration scaled to its resolution.
    QMdiSubWindow* snap = testsupport::FrameOf(c->stills().SnapFromStream(false));
    ASSERT_NE(snap, nullptr);
    const ResolutionPair pair = c->GetLiveResolution();
    // The calibration shrinks with the picture: if the live video is a quarter as wide as the full
    // size, 2e6 becomes 5e5.
    EXPECT_DOUBLE_EQ(qobject_cast<CScopeFrame*>(snap)->View()->Document().Calibration(),
                     2e6 * double(pair.second) / double(pair.first));
    SetCurrentLengthUnit(0);
}

// ---- snapshots and stills ---------------------------------------------------------------------------

TEST_F(CameraSessionTest, StillAtItsOwnResolutionOpensInANewWindow) {
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    int sw = 0, sh = 0;
    ASSERT_TRUE(vcore_stillimage_size(c->session().capture, &sw, &sh));
    EXPECT_EQ(LiveGeometry().stillWidth, sw);
    EXPECT_EQ(LiveGeometry().stillHeight, sh);
    // If both sizes were equal, the checks at the end could not tell a real still from a grabbed
    // video frame.
    ASSERT_NE(sw, LiveFrameWidth()) << "the still differs from the preview";

    // The capture-resolution group's snap size differs from the live size: the side bar asks for the
    // camera's own still.
    ASSERT_NE(CameraPaneView()->Dialog(CameraDialog::Preview), nullptr);
    ASSERT_TRUE(SideBarNeedsStill());
    ASSERT_TRUE(c->stills().RequestStillImage(SnapTarget::NewWindow));
    EXPECT_TRUE(c->session().stillPending);
    EXPECT_TRUE(main->activity() & ActivityStillPending);
    // While a still is pending, a second request is refused and grabbing from the stream is off as
    // well, until the first has arrived.
    EXPECT_FALSE(c->stills().RequestStillImage(SnapTarget::NewWindow)) << "one still at a time";
    EXPECT_FALSE(c->stills().CanGrabFrame());
    ASSERT_NE(main->action(cmd::ID_CAPTURE_IMAGE), nullptr);
    EXPECT_FALSE(main->action(cmd::ID_CAPTURE_IMAGE)->isEnabled()) << "Capture Image waits for the still";

    ASSERT_TRUE(WaitFor([&] { return !c->session().stillPending; }));
    EXPECT_FALSE(main->activity() & ActivityStillPending);
    EXPECT_TRUE(main->action(cmd::ID_CAPTURE_IMAGE)->isEnabled());
    // The list is in the order of creation, so the still's window is the last one, after the live
    // window.
    const QList<QMdiSubWindow*> windows = main->mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    const PackedDib* still = qobject_cast<CScopeFrame*>(windows.back())->View()->Document().Image();
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->header()->biWidth, sw);
    EXPECT_EQ(still->header()->biHeight, sh);
}

TEST_F(CameraSessionTest, ASnapshotFromTheStreamTakesTheViewsSelection) {
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    // The selection is 40 wide and 30 high, and the snapshot must have that size instead of the
    // size of the whole frame.
    testsupport::FrameOf(c->subWindow())->View()->SetSelection(QRectF(10, 20, 40, 30));
    QMdiSubWindow* snap = testsupport::FrameOf(c->stills().SnapFromStream(false));
    ASSERT_NE(snap, nullptr);
    const PackedDib* image = qobject_cast<CScopeFrame*>(snap)->View()->Document().Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->header()->biWidth, 40);
    EXPECT_EQ(image->header()->biHeight, 30);
}

TEST_F(CameraSessionTest, CaptureImageTakesAStillWhenTheSideBarAsksForOne) {
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    // Sets by hand what the side bar would choose, so the command takes the road of a still and
    // not that of a stream snapshot.
    CameraPane().choice.deviceType = 0;
    CameraPane().choice.previewNeedsStill = true;
    RunCommand(cmd::ID_CAPTURE_IMAGE);
    EXPECT_TRUE(c->session().stillPending);
    // The still arrives later; two windows mean the live view and the new picture.
    ASSERT_TRUE(WaitFor([&] { return main->mdiArea()->subWindowList().size() == 2; }));
}

TEST_F(CameraSessionTest, EachStillTargetGoesItsOwnRoad) {
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    std::vector<QString> roads;
    // Replaces the savers with recorders that note which road was taken and whether the frame was
    // marked as a still; no file is written.
    LiveFrameSavers().saveLiveFrameAs = [&](ImageDocument&, bool still) {
        roads.push_back(QStringLiteral("saveas %1").arg(still));
        return true;
    };
    LiveFrameSavers().quickSaveLiveFrame = [&](ImageDocument&, QString* path, bool still) {
        roads.push_back(QStringLiteral("quick %1").arg(still));
        // The path is handed back through the pointer. That is how the external program below
        // learns which file to open.
        if (path)
            *path = QStringLiteral("/tmp/quick.tif");
        return true;
    };
    MutableAppSettings().externalProgram = QStringLiteral("viewer");
    CameraPane().choice.deviceType = 0;
    CameraPane().choice.previewNeedsStill = true;
    for (int target : {SnapTarget::SaveAs, SnapTarget::QuickSave, SnapTarget::QuickSaveExternal}) {
        ASSERT_TRUE(c->stills().RequestStillImage(target));
        // Just one still may be pending, so each has to finish before the next target is asked
        // for.
        ASSERT_TRUE(WaitFor([&] { return !c->session().stillPending; }));
    }
    // QuickSaveExternal takes the same road as QuickSave and starts the program afterwards, hence
    // two quick entries but a single launch.
    EXPECT_EQ(roads, (std::vector<QString>{"saveas 1", "quick 1", "quick 1"}));
    EXPECT_EQ(launched, (std::vector<QString>{"viewer|/tmp/quick.tif"})) << "only target 3 opens the program";
    MutableAppSettings().externalProgram.clear();
}

TEST_F(CameraSessionTest, RawFramesGoToTheSaveRoadAndNeverOpenAWindow) {
    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    c->session().camera->PutOption(CameraOption::PixelFormatId, 0); // RAW8
    const std::uint64_t seen = vcore_frame_count(c->session().capture);
    // Waits for two further frames, because the next one may still have been made before the
    // switch to raw.
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(c->session().capture) >= seen + 2; }));
    // RAW chosen in the capture-resolution group, whose format list offers it for raw output.
    auto* format =
        CameraPaneView()->Dialog(CameraDialog::Preview)->findChild<QComboBox*>(QStringLiteral("1152"));
    ASSERT_NE(format, nullptr);
    // The list offers RAW only after it has noticed the raw output, so the entry has to be waited
    // for.
    ASSERT_TRUE(WaitFor([&] { return format->findData(kCaptureRAW) >= 0; }));
    format->setCurrentIndex(format->findData(kCaptureRAW));
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so the test emits
    // it to make the group take the choice.
    emit format->activated(format->currentIndex());
    ASSERT_EQ(SideBarCaptureFormat(), kCaptureRAW);
    int saved = 0;
    LiveFrameSavers().saveRawFrame = [&](PackedDib& frame, const FrameMetadata&, bool) {
        EXPECT_EQ(frame.header()->biBitCount, 8);
        ++saved;
    };
    // The raw frame goes to saveRawFrame, so no window is returned and the live view stays the
    // only one.
    EXPECT_EQ(c->stills().SnapFromStream(false), nullptr);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    // The group stores its choice; later tests start from RGB24.
    format->setCurrentIndex(format->findData(kCaptureRGB24));
    emit format->activated(format->currentIndex());
}

TEST_F(CameraSessionTest, NetworkCameraStillsArriveThroughTheMainWindow) {
    CameraWindowController* c = Open(QStringLiteral("sim:network"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->session().sourceKind, 2);
    // A network camera has no native interface: the session leaves camera null and carries the
    // network handle instead.
    EXPECT_EQ(c->session().camera, nullptr);
    ASSERT_NE(c->session().network, nullptr);
    EXPECT_TRUE(c->session().networkStill);
    EXPECT_EQ(c->session().networkDevice.Serial(), "SIMNET-0001");
    EXPECT_EQ(CameraPane().network, c->session().network);

    TheMetadataFieldList().Initialize(false);
    // The fields are switched on before the metadata is filled. A key that the list does not know
    // comes back without a key and is skipped.
    for (const char* key : {"model", "sn", "exptime", "gain"})
        if (MetadataField& f = TheMetadataFieldList().FindField(key); f.key)
            f.enabled = true;
    FrameMetadata m{};
    FillFrameMetadata(&m, nullptr, false, c->stills().SourceInfo());
    EXPECT_STREQ(m.SerialNumber, "SIMNET-0001");
    EXPECT_STREQ(m.CameraModel, "Simulated Microscope Camera");
    EXPECT_EQ(m.ExposureDenominator, 1000000);
    EXPECT_GT(m.ExposureNumerator, 0);

    // Target 0 through Capture Image: a decoded JPEG still in a new window, turned by the still flips.
    Orvipan_put_Para(c->session().network, NetParam::StillHFlip, 1);
    RunCommand(cmd::ID_CAPTURE_IMAGE);
    EXPECT_TRUE(c->session().stillPending);
    ASSERT_TRUE(WaitFor([&] { return !c->session().stillPending; }));
    const QList<QMdiSubWindow*> windows = main->mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    const PackedDib* still = qobject_cast<CScopeFrame*>(windows.back())->View()->Document().Image();
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->header()->biBitCount, 24);
    EXPECT_GT(still->header()->biWidth, 0);

    // Target 2: the quick-save road of a finished image.
    int quick = 0;
    // A network still arrives as a finished picture, so it goes to quickSaveImage, while the
    // native camera's stills above went to quickSaveLiveFrame.
    LiveFrameSavers().quickSaveImage = [&](ImageDocument&, PackedDib& image, double, const FrameMetadata&,
                                           bool captured, QString*, bool still) {
        EXPECT_FALSE(image.empty());
        EXPECT_TRUE(captured);
        EXPECT_TRUE(still);
        ++quick;
        return true;
    };
    ASSERT_TRUE(c->stills().RequestStillImage(SnapTarget::QuickSave));
    ASSERT_TRUE(WaitFor([&] { return !c->session().stillPending; }));
    EXPECT_EQ(quick, 1);

    // A still that does not decode is dropped and the pending state cleared.
    c->session().network->SetStillCorrupt(true);
    // The pending state has to be cleared even when the picture is thrown away; if it stayed set,
    // later requests would be refused as one still at a time.
    ASSERT_TRUE(c->stills().RequestStillImage(SnapTarget::NewWindow));
    ASSERT_TRUE(WaitFor([&] { return !c->session().stillPending; }));
    // Still two windows, the live view and the first still: the broken picture opened none.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
}

TEST(NetworkStill, PictureFromUncompressedOrJpegBytes) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 5;
    header.biHeight = 3;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::vector<std::uint8_t> rows(16 * 3, 7); // 5 pixels of 3 bytes padded to 16
    PackedDib image = NetworkStillPicture(rows.data(), rows.size(), header);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.header()->biWidth, 5);
    EXPECT_EQ(image.bits()[0], 7);
    // The picture needs 16 * 3 = 48 bytes, and with 47 it is refused, so no row is read past the
    // end.
    EXPECT_TRUE(NetworkStillPicture(rows.data(), rows.size() - 1, header).empty()) << "a short still";
    // Three bytes per pixel at this width no longer fit into 32 bits, so the size must be refused
    // and not wrap around to a small one that seems to fit.
    header.biWidth = 0x7FFFFFFF;
    EXPECT_TRUE(NetworkStillPicture(rows.data(), rows.size(), header).empty()) << "an absurd size";
    // The width is made valid again, so the refusal below can only be due to the compression.
    header.biWidth = 5;
    header.biCompression = 0x32595559; // YUY2: neither uncompressed nor JPEG
    EXPECT_TRUE(NetworkStillPicture(rows.data(), rows.size(), header).empty());

    // A JPEG made by OpenCV's encoder decodes to its size.
    cv::Mat picture(48, 64, CV_8UC3, cv::Scalar(30, 120, 200));
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(cv::imencode(".jpg", picture, jpeg));
    header.biCompression = kJpegCompression;
    header.biWidth = 64;
    header.biHeight = 48;
    PackedDib decoded = NetworkStillPicture(jpeg.data(), jpeg.size(), header);
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(decoded.header()->biWidth, 64);
    // A bitmap stored from the top down has a negative height, so just the amount is compared.
    EXPECT_EQ(std::abs(decoded.header()->biHeight), 48);
    // OpenCV's order is blue, green, red, so byte 2 is the red value of 200. JPEG loses some
    // detail, hence the margin of 4.
    EXPECT_NEAR(decoded.topRow(10)[2], 200, 4);
    EXPECT_TRUE(NetworkStillPicture(jpeg.data(), 16, header).empty()) << "a broken transfer";
}

TEST(CameraMarkers, GreyNegativeAndFlips) {
    // Two pixels in a row padded to eight bytes, two rows.
    std::uint8_t px[16] = {10, 20, 30, 40, 50, 60, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0};
    std::uint8_t flipped[16];
    // The flips and the negative change the bytes in place, so they work on a copy and px stays
    // untouched for marker_grey.
    std::memcpy(flipped, px, sizeof px);
    // Mode 1 swaps left and right: the first row becomes 40, 50, 60, 10, 20, 30, with the bytes
    // inside a pixel kept in order.
    marker_flip(flipped, 2, 2, 8, 1);
    EXPECT_EQ(flipped[0], 40);
    EXPECT_EQ(flipped[3], 10);
    // Mode 2 swaps the rows. The second row, already mirrored to 4, 5, 6, 1, 2, 3, comes first,
    // and its leading 4 then turns into 255 - 4 = 251.
    marker_flip(flipped, 2, 2, 8, 2);
    EXPECT_EQ(flipped[0], 4);
    marker_negative(flipped, 2, 2, 8);
    EXPECT_EQ(flipped[0], 251);
    EXPECT_EQ(flipped[6], 0) << "padding is left alone";
    marker_grey(px, 2, 2, 8);
    EXPECT_EQ(px[0], px[1]);
    EXPECT_EQ(px[1], px[2]);
}

// ---- device changes ---------------------------------------------------------------------------------

TEST(DeviceChangeTimersTest, ABurstOfRemovalsAsksForRepeatedEnumerations) {
    // The class only says which timers to start and when to stop them, so the rule can be tested
    // without waiting for real timers.
    DeviceChangeTimers timers;
    std::vector<DeviceChangeTimers::Start> started;
    for (int i = 0; i < 3; ++i)
        for (const auto& s : timers.OnDeviceEvent(DeviceEvent::RemovalComplete))
            started.push_back(s);
    ASSERT_EQ(started.size(), 3u) << "each timer starts once";
    EXPECT_EQ(started[0].periodMs, 300);
    EXPECT_EQ(started[2].periodMs, 1200);
    int enumerations = 0;
    // Fires each timer by hand until it asks to stop. Over the three timers that makes nine
    // enumerations in all, however many removals came in.
    for (int id : {1164, 1165, 1166}) {
        bool stop = false;
        while (!stop) {
            ++enumerations;
            stop = timers.OnTimer(id);
        }
    }
    EXPECT_EQ(enumerations, 9);
    // An arrival uses one timer of its own, apart from the three for removals.
    const auto arrival = timers.OnDeviceEvent(DeviceEvent::Arrival);
    ASSERT_EQ(arrival.size(), 1u);
    EXPECT_EQ(arrival[0].id, 1168);
    EXPECT_EQ(arrival[0].periodMs, 500);
    EXPECT_TRUE(timers.OnDeviceEvent(0x8001).empty()) << "other events are ignored";
}

TEST_F(CameraSessionTest, DeviceChangeReEnumeratesAndTheRemovedCameraClosesItsWindow) {
    auto device = RecordedUvcCamera();
    vcore_set_v4l2_io(device);
    CameraWindowController::SetStarterForTesting(nullptr);
    EnumerateCameras();
    // The menu is filled now, so that the last check can show that the entry of the removed camera
    // has gone.
    FillCameraMenu(TheMainHost());
    const std::size_t withDevice = Cameras().rows().size();
    QString id;
    for (const auto& row : Cameras().rows())
        if (row.kind == 3)
            id = row.id;
    ASSERT_FALSE(id.isEmpty());
    CameraWindowController* c = Open(id);
    ASSERT_NE(c, nullptr);
    QPointer<QMdiSubWindow> window = main->currentVideoFrame();

    // The number of refills so far; the same list must leave it alone, and the removal must raise
    // it by one.
    const int fills = CameraPane().cameraListFills;
    PostScopeMessage(main.get(), msg::MSG_DEVICE_CHANGED);
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(CameraPane().cameraListFills, fills) << "an unchanged list rebuilds nothing";

    device->present = false;
    PostScopeMessage(main.get(), msg::MSG_DEVICE_CHANGED);
    // Enumerating again finds the row missing, which has to close the window and report the
    // failure; both are waited for.
    ASSERT_TRUE(WaitFor([&] { return window.isNull() && !failures.empty(); }, 5000));
    EXPECT_EQ(Cameras().rows().size(), withDevice - 1);
    EXPECT_EQ(CameraPane().cameraListFills, fills + 1);
    EXPECT_EQ(failures[0], lngx_string("ids_filenofound") + QStringLiteral("\nRecorded UVC Camera"));
    // Menu ids follow the rows, so a list that is one shorter must free the last id. With three
    // rows before, that is the first id plus 2.
    EXPECT_EQ(main->action(cmd::ID_CAMERA_FIRST + unsigned(withDevice - 1)), nullptr);
}

TEST_F(CameraSessionTest, AnArrivalNoticeEnumeratesOnItsTimer) {
    auto device = RecordedUvcCamera();
    // The device is absent during the first enumeration, so before does not count it and its
    // arrival adds exactly one row.
    device->present = false;
    vcore_set_v4l2_io(device);
    EnumerateCameras();
    const std::size_t before = Cameras().rows().size();
    WatchCaptureDevices(main.get());
    auto* watcher = main->findChild<DeviceChangeWatcher*>();
    ASSERT_NE(watcher, nullptr);
    device->present = true;
    // Posts the notice that a plugged-in device would cause. The new row appears after the arrival
    // timer has run, well within the limit of 5 seconds.
    PostScopeMessage(watcher, DeviceChangeWatcher::kNoticeMessage, DeviceEvent::Arrival);
    ASSERT_TRUE(WaitFor([&] { return Cameras().rows().size() == before + 1; }, 5000));
    ASSERT_TRUE(WaitFor([] { return CameraPane().cameraListFills > 0; }, 5000));
    // One arrival must rebuild the camera list once, not once for each step on the way.
    EXPECT_EQ(CameraPane().cameraListFills, 1);
}

TEST_F(CameraSessionTest, CommandUpdateRules) {
    // A command without a registered state yields a default CommandState here, so whether a
    // command is registered at all is checked on its own below.
    auto state = [&](unsigned id) { return RegisteredState(id).value_or(CommandState{}); };
    EXPECT_FALSE(state(cmd::ID_CAPTURE_IMAGE).enabled) << "no camera window";
    EXPECT_FALSE(state(cmd::ID_ACTIVATE_VIDEO_WINDOW).enabled);
    EXPECT_FALSE(state(cmd::ID_RECORD).enabled);
    EXPECT_EQ(state(cmd::ID_RECORD).text, lngx_string("ids_videostartrecord"));
    EXPECT_EQ(state(cmd::ID_BROADCAST).text, lngx_string("ids_startbroadcast"));
    EXPECT_FALSE(RegisteredState(cmd::ID_FILE_OPEN).has_value()) << "not a camera command";

    CameraWindowController* c = Open(QStringLiteral("sim:microscope"));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(state(cmd::ID_CAPTURE_IMAGE).enabled);
    EXPECT_TRUE(state(cmd::ID_ACTIVATE_VIDEO_WINDOW).enabled);
    EXPECT_TRUE(c->stills().CanBroadcast());
    EXPECT_TRUE(state(cmd::ID_BROADCAST).enabled) << "a previewing USB camera can broadcast";
    EXPECT_TRUE(state(cmd::ID_BATCH_RECORD).enabled) << "a previewing USB camera";
    EXPECT_TRUE(state(cmd::ID_TIME_LAPSE).enabled);
    CameraPane().choice.deviceType = 0;
    CameraPane().choice.previewNeedsStill = true;
    ASSERT_TRUE(c->stills().RequestStillImage(SnapTarget::NewWindow));
    EXPECT_FALSE(state(cmd::ID_CAPTURE_IMAGE).enabled) << "a still is pending";
    EXPECT_FALSE(state(cmd::ID_TIME_LAPSE).enabled);
    EXPECT_FALSE(state(cmd::ID_BROADCAST).enabled);
    // Lets the still finish before the test ends, so that it does not arrive while the window is
    // being torn down.
    ASSERT_TRUE(WaitFor([&] { return !c->session().stillPending; }));
}

TEST_F(CameraSessionTest, FolderCommandsOpenTheCaptureFoldersWithoutACamera) {
    std::vector<QString> opened;
    // The lambda writes to a local vector, so the opener has to be removed again before the test
    // returns.
    SetFolderOpenerForTesting([&](const QString& folder) { opened.push_back(folder); });
    RunCommand(cmd::ID_OPEN_IMAGE_FOLDER);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(QDir(opened[0]).exists()) << "the image folder is made when missing";
    RunCommand(cmd::ID_OPEN_RECORD_FOLDER);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_FALSE(opened[1].isEmpty());
    RunCommand(cmd::ID_GO_TO_FOLDER); // no camera: the button's own menu, nothing opened
    EXPECT_EQ(opened.size(), 2u);
    SetFolderOpenerForTesting(nullptr);
}

} // namespace

// A simulated video device carries its bridge chip: the session starts it with that chip, reads the
// nxp chip's variant level (2: chip flags 6) and hands the chip flags over, which choose the variant.
TEST_F(CameraSessionTest, SimulatedVideoDevicesHandOverTheirBridgeChip) {
    // Must come before Open, because these devices are looked up in the list of cameras; the flag
    // is global and is switched off at the end.
    SetFurtherSimulatedCamerasListed(true);
    struct Device {
        const char* id;
        int chipFlags, variant;
    };
    // The variant follows from the chip flags: 1 gives Fbs, 6 (2 plus the level bit 4) gives Nxp,
    // 8 gives Sam and 0 the plain Uvc.
    const Device devices[] = {{"sim:uvc-fbs", 1, SideBarVariant::Fbs},
                              {"sim:uvc-nxp", 6, SideBarVariant::Nxp},
                              {"sim:uvc-sam", 8, SideBarVariant::Sam},
                              {"sim:uvc", 0, SideBarVariant::Uvc}};
    for (const Device& d : devices) {
        CameraWindowController* c = Open(QLatin1String(d.id));
        ASSERT_NE(c, nullptr) << d.id;
        EXPECT_EQ(c->session().sourceKind, 3) << d.id;
        EXPECT_EQ(c->session().chipFlags, d.chipFlags) << d.id;
        EXPECT_EQ(CameraPane().chipFlags, d.chipFlags) << d.id;
        EXPECT_EQ(CameraPane().flags.variant, d.variant) << d.id;
        // subWindowList returns a copy, so windows can be closed while the loop runs over it.
        for (QMdiSubWindow* w : main->mdiArea()->subWindowList())
            w->close();
        // Closing may only schedule the deletion. Carrying it out here lets the next device start
        // without the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SetFurtherSimulatedCamerasListed(false);
}
