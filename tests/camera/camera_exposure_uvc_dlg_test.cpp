/*
 * Covers exposure control for cameras reached through a capture device: UVC cameras, cameras with
 * a bridge chip and network cameras. The group tests open a simulated device, work the controls
 * and read the values back from the device or chip. Further tests check how a network camera lists
 * its own changes and which dialog a changed parameter is routed to. The side bar tests join these
 * parts: a hand-over selects the variant, and parameter notices then move the controls of the
 * matching group.
 */
#include "camera/network_param_route.h"
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_exposure_ntv_dlg.h"
#include "camera/ui/camera_exposure_uvc_dlg.h"
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_side_bar_view.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "sdk/camera/bridge_chip.h"
#include "sdk/camera/net_camera.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/capture/vcore_device.h"
#include "support/camera_bench.h"
#include "video_device_group_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UvcGroupTest : public VideoDeviceGroupTest {
protected:
    // Fixes the fourth argument of OpenKind at 1, as no test here varies it.
    void Open(const char* id, int kind, int chipFlags, CameraDialog which) {
        OpenKind(id, kind, chipFlags, 1, which);
    }
};

// Which controls of the UVC group are enabled: Auto Exposure, Low Light, exposure slider, gain
// slider, Defaults.
TEST_F(UvcGroupTest, UvcGroupEnableRules) {
    // The order matters, because the expected vectors below list their values in this order.
    const std::initializer_list<int> ids = {1129, 1411, 1137, 1142, 1316};
    struct Case {
        const char* id;
        int kind, chipFlags;
        std::vector<bool> autoOn;  // as the camera starts, auto exposure on
        std::vector<bool> autoOff; // after a click on Auto Exposure
    };
    // For a UVC camera, Low Light can be used only with auto exposure on and the exposure slider
    // only with it off. Gain and Defaults stay free in both states.
    const Case cases[] = {
        {"sim:uvc", 3, 0, {true, true, false, true, true}, {true, false, true, true, true}},
        {"sim:uvc-nowb", 3, 0, {true, true, false, true, true}, {true, false, true, true, true}},
        {"sim:net-uvc", 2, 0, {true, true, false, true, true}, {true, false, true, true, true}},
        // A chip camera, and a network camera without UVC, are not this group's.
        {"sim:uvc-fbs", 3, 1, {false, false, false, false, false}, {false, false, false, false, false}},
        {"sim:net-check", 2, 0, {false, false, false, false, false}, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        Open(c.id, c.kind, c.chipFlags, CameraDialog::ExposureUvc);
        EXPECT_EQ(Enabled(ids), c.autoOn) << c.id;
        // For the cameras that aren't this group's the box is disabled and click() does nothing,
        // so their second vector equals the first.
        Control<QCheckBox>(1129)->click();
        EXPECT_EQ(Enabled(ids), c.autoOff) << c.id;
        // Each case needs its own device, so the fixture is taken down and set up by hand. It ends
        // with SetUp because the framework calls TearDown once more after the test.
        TearDown();
        SetUp();
    }
    // No camera at all.
    context = CameraContext{};
    dialog = MakeCameraDialog(CameraDialog::ExposureUvc, context);
    EXPECT_EQ(Enabled(ids), std::vector<bool>(5, false));
}

// A video device's exposure is a power of two of seconds; switching auto exposure off writes the
// default exposure in manual mode, and the once-a-second poll follows the device.
TEST_F(UvcGroupTest, UvcDeviceWorkedValues) {
    Open("sim:uvc", 3, 0, CameraDialog::ExposureUvc);
    auto* exposure = Control<QSlider>(1137);
    // Positions are exponents of two: -13 stands for 1/8192 s, about 0.122 ms, and 0 for one
    // second.
    EXPECT_EQ(exposure->minimum(), -13);
    EXPECT_EQ(exposure->maximum(), 0);
    EXPECT_EQ(Control<QLabel>(1144)->text(), "15.625ms") << "20 ms read as 2^-6 s";
    Control<QCheckBox>(1129)->click();
    VideoDeviceControls* controls = vcore_get_video_controls(capture);
    int value = 0, flags = 0;
    controls->GetCameraControl(CameraControlId::Exposure, &value, &flags);
    // The value is the device's default, 2^-6 s = 1/64 s = 15.625 ms, and the flag shows that the
    // device has really left automatic mode.
    EXPECT_EQ(value, -6);
    EXPECT_EQ(flags, VideoControlFlag::Manual);
    // Position -3 is 2^-3 s = 125 ms. The device receives the exponent itself, not a time.
    const std::pair<int, const char*> moves[] = {{-3, "125.000ms"}, {0, "1000.000ms"}, {-13, "0.122ms"}};
    for (const auto& [position, text] : moves) {
        exposure->setValue(position);
        controls->GetCameraControl(CameraControlId::Exposure, &value, &flags);
        EXPECT_EQ(value, position);
        EXPECT_EQ(Control<QLabel>(1144)->text(), QLatin1String(text));
    }
    Control<QSlider>(1142)->setValue(40);
    controls->GetVideoAmp(VideoAmpId::Gain, &value, &flags);
    EXPECT_EQ(value, 40);
    EXPECT_EQ(Control<QLabel>(1157)->text(), "40");
    Control<QPushButton>(1316)->click();
    controls->GetCameraControl(CameraControlId::Exposure, &value, &flags);
    EXPECT_EQ(value, -6);
    EXPECT_EQ(Control<QSlider>(1142)->value(), 0);

    // The device switched to automatic by itself: the poll checks the box and locks the slider.
    controls->SetCameraControl(CameraControlId::Exposure, 0, VideoControlFlag::Auto);
    static_cast<CCameraExposureUvcDlg*>(dialog.get())->Poll();
    EXPECT_TRUE(Control<QCheckBox>(1129)->isChecked());
    EXPECT_FALSE(exposure->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(1411)->isEnabled());
}

// The chip group: each chip's scales, texts and Defaults.
TEST_F(UvcGroupTest, ChipGroupWorkedValues) {
    Open("sim:uvc-fbs", 3, 1, CameraDialog::ExposureFbsNxpSam);
    EXPECT_EQ(Control<QSlider>(1132)->maximum(), 19);
    EXPECT_EQ(Control<QSlider>(1137)->maximum(), 999);
    EXPECT_EQ(Control<QSlider>(1142)->maximum(), 63);
    // Auto exposure on: only the target moves.
    EXPECT_EQ(Enabled({1129, 1132, 1137, 1144, 1142, 1316}),
              (std::vector<bool>{true, true, false, false, false, true}));
    // Off turns the locks around: the target is locked, while exposure, its button and gain become
    // free.
    Control<QCheckBox>(1129)->click();
    EXPECT_EQ(Enabled({1129, 1132, 1137, 1144, 1142, 1316}),
              (std::vector<bool>{true, false, true, true, true, true}));
    // On this chip the slider position is the exposure in milliseconds, so no conversion lies
    // between 50 and the value read back.
    Control<QSlider>(1137)->setValue(50);
    int v = 0;
    vcore_get_fbs(capture, FbsProperty::ExposureMs, &v);
    EXPECT_EQ(v, 50);
    EXPECT_EQ(Control<QPushButton>(1144)->text(), "50ms");
    // Moves the gain off 0, otherwise the check of its default below would prove nothing.
    Control<QSlider>(1142)->setValue(7);
    Control<QPushButton>(1316)->click();
    const std::pair<int, int> defaults[] = {
        {FbsProperty::Target, 9}, {FbsProperty::ExposureMs, 16}, {FbsProperty::Gain, 0}};
    // Read from the chip, so Defaults must have written the values and not just moved the sliders.
    for (const auto& [id, value] : defaults) {
        vcore_get_fbs(capture, id, &v);
        EXPECT_EQ(v, value) << id;
    }
    EXPECT_EQ(Control<QPushButton>(1144)->text(), "16ms");
    EXPECT_EQ(Control<QSlider>(1137)->value(), 16);
    TearDown();
    SetUp();

    // sam: microseconds, shown to the microsecond without trailing zeros.
    Open("sim:uvc-sam", 3, 8, CameraDialog::ExposureFbsNxpSam);
    EXPECT_EQ(Control<QSlider>(1132)->minimum(), 16);
    EXPECT_EQ(Control<QSlider>(1132)->maximum(), 208);
    const std::pair<int, const char*> texts[] = {{1500, "1.5ms"}, {20000, "20ms"}, {1234, "1.234ms"}};
    for (const auto& [us, text] : texts) {
        // The chip is changed behind the dialog's back, so the text can only be right if
        // OnCameraUpdate reads the exposure again.
        vcore_put_sam(capture, SamProperty::ExposureUs, us);
        dialog->OnCameraUpdate();
        EXPECT_EQ(Control<QPushButton>(1144)->text(), QLatin1String(text)) << us;
    }
    TearDown();
    SetUp();

    // nxp: at variant level 2 the chip's own auto exposure; below it the driver's.
    for (const int chipFlags : {2 | 4, 2}) {
        Open("sim:uvc-nxp", 3, chipFlags, CameraDialog::ExposureFbsNxpSam);
        EXPECT_TRUE(Control<QCheckBox>(1129)->isChecked()) << chipFlags;
        Control<QCheckBox>(1129)->click();
        // Starts at 1 so that a read that delivered nothing would fail the check for 0.
        int on = 1;
        // The state has to be read where the group wrote it. With flag 4 that is a property of the
        // chip, otherwise the Auto flag of the driver's exposure control, and the exposure value
        // first read into on is then replaced by that flag.
        if (chipFlags & 4) {
            vcore_get_nxp(capture, NxpProperty::AutoExposure, &on);
        } else {
            int flags = 0;
            vcore_get_video_controls(capture)->GetCameraControl(CameraControlId::Exposure, &on, &flags);
            on = flags & VideoControlFlag::Auto;
        }
        EXPECT_EQ(on, 0) << chipFlags;
        Control<QSlider>(1137)->setValue(Control<QSlider>(1137)->maximum());
        // Only auto exposure has two homes. The exposure time goes to the chip's property at both
        // levels, with 5000 ms at the top of the slider.
        vcore_get_nxp(capture, NxpProperty::ExposureMs, &v);
        EXPECT_EQ(v, 5000) << chipFlags;
        EXPECT_EQ(Control<QPushButton>(1144)->text(), "5000ms");
        TearDown();
        SetUp();
    }
}

// A network camera reports what it changed itself (its auto exposure at work), once each change.
TEST_F(UvcGroupTest, NetworkCameraReportsItsOwnChanges) {
    Open("sim:net-check", 2, 0, CameraDialog::ExposureNtv);
    OrvipanCamera* camera = context.network;
    EXPECT_TRUE(camera->ChangedParams().empty()) << "the first look only remembers";
    // The inner camera is changed directly, which stands for a change the camera made by itself.
    camera->camera().exposure().PutGain(700);
    camera->camera().exposure().PutExposureTime(33000);
    const std::vector<std::pair<int, int>> changed = camera->ChangedParams();
    // Gain was changed first but is listed second, so the list doesn't follow the order of the
    // changes.
    EXPECT_EQ(changed,
              (std::vector<std::pair<int, int>>{{NetParam::ExposureTime, 33000}, {NetParam::Gain, 700}}));
    // The call above also remembered the new values, so the same change isn't reported twice.
    EXPECT_TRUE(camera->ChangedParams().empty());
    Orvipan_put_Para(camera, NetParam::AutoExposure, 0);
    // A value set through the parameter interface is reported like any other change, and alone,
    // since nothing else has moved.
    EXPECT_EQ(camera->ChangedParams(), (std::vector<std::pair<int, int>>{{NetParam::AutoExposure, 0}}));
}

// Where a network camera's notices go, by parameter and device flags.
TEST(NetParamRouteTest, RoutesByParameterAndFlags) {
    struct Row {
        int id;
        std::uint32_t flags;
        bool available;
        std::optional<CameraDialog> dialog;
        int flipMessage;
    };
    using D = CameraDialog;
    // Rows with the same id show how the flags choose the dialog: parameter 8 goes to HsbUvc with
    // 0x20 and to HsbNtv without it. Flags may also take the dialog away, as 0x40 does for
    // parameter 4, or be required for one, as 0x100 is for parameter 25. An unavailable parameter
    // has no dialog, and an unlisted id such as 99 is ignored.
    const Row rows[] = {
        {1, 0x00, true, D::ExposureNtv, 0},
        {1, 0x20, true, D::ExposureUvc, 0},
        {17, 0x20, true, D::ExposureUvc, 0},
        {11, 0x10, true, D::ExposureNtv, 0},
        {2, 0x00, false, std::nullopt, 0},
        {4, 0x20, true, D::WbUvc, 0},
        {4, 0x40, true, std::nullopt, 0},
        {5, 0x10, true, D::NetCheckWb, 0},
        {5, 0x00, true, D::NetOnePushWb, 0},
        {8, 0x20, true, D::HsbUvc, 0},
        {8, 0x00, true, D::HsbNtv, 0},
        {13, 0x00, true, D::Sample, 0},
        {15, 0x00, true, D::Bandwidth, 0},
        {19, 0x00, true, std::nullopt, 0},
        {19, 0x50, true, D::NetCheckGainWb, 0},
        {20, 0x840, true, D::Wb4k, 0},
        {21, 0x40, true, D::NetOnePushGainWb, 0},
        {24, 0x00, true, std::nullopt, 0},
        {25, 0x00, true, std::nullopt, 0},
        {25, 0x100, true, D::Autofocus, 0},
        {37, 0x00, true, D::Flip, 1},
        {36, 0x00, true, D::Flip, 2},
        {99, 0x00, true, std::nullopt, 0},
    };
    const auto network = [](std::uint32_t flags, bool available, bool vflip) {
        NetworkParamFacts facts;
        facts.sourceKind = int(CameraSourceKind::NetworkCamera);
        facts.deviceFlags = flags;
        facts.available = available;
        facts.vflipAvailable = vflip;
        return facts;
    };
    for (const Row& r : rows) {
        // Vertical flip is available in all rows, so parameters 37 and 36 each give their notice.
        // The case without it follows below.
        const NetworkParamRoute route = RouteNetworkParam(network(r.flags, r.available, true), r.id);
        EXPECT_EQ(route.dialog, r.dialog) << r.id << " " << r.flags;
        EXPECT_EQ(route.flipNotice, r.flipMessage) << r.id;
    }
    // An astronomy camera gets no dialog for parameters 14 and 18. The same facts without that
    // mark send 14 to PowerLineUvc, so it is the mark that decides.
    NetworkParamFacts astronomy = network(0, true, false);
    astronomy.astronomy = true;
    EXPECT_FALSE(RouteNetworkParam(astronomy, 14).dialog.has_value());
    EXPECT_FALSE(RouteNetworkParam(astronomy, 18).dialog.has_value());
    EXPECT_EQ(RouteNetworkParam(network(0, true, false), 14).dialog, CameraDialog::PowerLineUvc);
    EXPECT_EQ(RouteNetworkParam(network(0, true, false), 37).flipNotice, 0)
        << "no message without parameter 36";
}

// Through the side bar: a hand-over picks the variant from the device, and notices move the
// exposure group of that variant, not while the user drags its slider.
class UvcSideBarTest : public UvcGroupTest {
protected:
    // The profile and an empty pane state have to exist before the side bar and its content are
    // built on them.
    void SetUp() override {
        UvcGroupTest::SetUp();
        SetAppProfile(std::make_unique<Profile>(dir.path() + QStringLiteral("/p.conf")));
        CameraPane() = CameraPaneState{};
        bar = std::make_unique<CameraPaneSideBar>();
        content.reset(CreateCameraPaneContent(nullptr));
    }
    // Runs backwards: the content goes first, while the pane state and the device it shows are
    // still there.
    void TearDown() override {
        content.reset();
        CameraPane() = CameraPaneState{};
        UvcGroupTest::TearDown();
    }
    // Opens the device and hands it to the side bar the way the application does. The new handle
    // is kept in capture, so the caller must have stopped the previous one.
    void HandOver(const char* id, int kind, int chipFlags) {
        capture = vcore_device(nullptr, nullptr, {QLatin1String(id), QLatin1String(id), kind});
        // In a helper this leaves only the helper, not the test that called it.
        ASSERT_NE(capture, nullptr);
        CameraHandOver h;
        h.capture = capture;
        h.sourceKind = kind;
        h.chipFlags = chipFlags;
        h.network = vcore_get_network_camera(capture);
        bar->SetCamera(h);
    }

    QTemporaryDir dir;
    std::unique_ptr<CameraPaneSideBar> bar;
    std::unique_ptr<QWidget> content;
};

TEST_F(UvcSideBarTest, HandOverVariantsAndNotices) {
    struct Case {
        const char* id;
        int kind, chipFlags, variant;
    };
    const Case cases[] = {
        {"sim:uvc", 3, 0, SideBarVariant::Uvc},
        {"sim:uvc-nowb", 3, 0, SideBarVariant::UvcWithoutWb},
        {"sim:uvc-fbs", 3, 1, SideBarVariant::Fbs},
        {"sim:uvc-nxp", 3, 6, SideBarVariant::Nxp},
        {"sim:uvc-sam", 3, 8, SideBarVariant::Sam},
        {"sim:net-onepush", 2, 0, SideBarVariant::NetOnePush},
        {"sim:net-check", 2, 0, SideBarVariant::NetCheck},
        {"sim:net-uvc", 2, 0, SideBarVariant::NetUvc},
        {"sim:net-onepush-gain", 2, 0, SideBarVariant::NetOnePushGain},
        {"sim:net-check-gain", 2, 0, SideBarVariant::NetCheckGain},
        {"sim:network", 2, 0, SideBarVariant::Net4k},
    };
    for (const Case& c : cases) {
        HandOver(c.id, c.kind, c.chipFlags);
        EXPECT_EQ(CameraPane().flags.variant, c.variant) << c.id;
        // The side bar gives up the device before it is stopped, so it never holds a stopped one.
        // Clearing capture keeps the handle from being used again.
        bar->SetCamera({});
        vcore_stop(capture);
        capture = nullptr;
    }

    // A network UVC camera's exposure notice moves the UVC group.
    HandOver("sim:net-uvc", 2, 0);
    CameraSideBarView* view = CameraPaneView();
    QWidget* uvc = view->Dialog(CameraDialog::ExposureUvc);
    // The notice is delivered by hand, so the new text comes from the side bar passing it on to
    // the group. 5000 microseconds are shown as 5.000ms.
    bar->OnCameraParam(NetParam::ExposureTime, 5000);
    EXPECT_EQ(uvc->findChild<QLabel*>("1144")->text(), "5.000ms");
    bar->OnCameraParam(NetParam::AutoExposure, 0);
    EXPECT_FALSE(uvc->findChild<QCheckBox*>("1129")->isChecked());
    bar->OnCameraParam(NetParam::AutoExposurePriority, 1);
    EXPECT_TRUE(uvc->findChild<QCheckBox*>("1411")->isChecked());
    bar->SetCamera({});
    vcore_stop(capture);
    capture = nullptr;

    // Another network camera's goes to the native group; a dragged slider ignores the echoes.
    HandOver("sim:net-check", 2, 0);
    auto* ntv = static_cast<CCameraExposureNtvDlg*>(view->Dialog(CameraDialog::ExposureNtv));
    auto* gain = ntv->findChild<QSlider*>("1142");
    bar->OnCameraParam(NetParam::Gain, 700);
    EXPECT_EQ(gain->value(), 700);
    EXPECT_EQ(ntv->findChild<QLabel*>("1157")->text(), "700") << "a network camera's gain as a number";
    bar->OnCameraParam(NetParam::AutoExposure, 0);
    EXPECT_TRUE(gain->isEnabled());
    // Stands for the user holding the slider. Until it is released, a notice must not pull the
    // handle away, since it may only echo an earlier position of the same drag.
    gain->setSliderDown(true);
    gain->setValue(900);
    bar->OnCameraParam(NetParam::Gain, 650);
    EXPECT_EQ(gain->value(), 900) << "dragging";
    // On release the group reads the camera, which has the 900 set by the drag. The 650 was only a
    // notice and never reached the camera.
    gain->setSliderDown(false);
    EXPECT_EQ(gain->value(), 900) << "read back from the camera on release";
    // The same notice as before now takes effect, which shows that the drag alone had held it off.
    bar->OnCameraParam(NetParam::Gain, 650);
    EXPECT_EQ(gain->value(), 650);
    bar->OnCameraParam(NetParam::AutoExposure, 1);
    EXPECT_FALSE(gain->isEnabled());
}

} // namespace
