/*
 * Checks when the properties and format dialogs of a video device are offered, how commands and
 * side bar buttons reach them, and what they change on the device. The fixture streams a simulated
 * camera into a real camera window and replaces the dialog runner, so a dialog that would be shown
 * just leaves its object name in a list. Commands run through the main host's registry, and a
 * probe records the activity bits that follow. Tests of the dialogs' own controls build the
 * dialogs directly and read the result back from the capture handle, so a window must be streaming
 * first.
 */
#include "camera/ui/camera_format_dlg.h"
#include "camera/ui/camera_window_recording.h"
#include "camera/ui/capture_dialog_commands.h"
#include "document/live_geometry.h"
#include "files/auto_names.h"
#include "platform/activity_flags.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/capture/ui/device_dialogs.h"
#include "sdk/capture/ui/device_format_dialog.h"
#include "sdk/capture/ui/device_properties_dialog.h"
#include "sdk/capture/vcore_device.h"
#include "sdk/capture/vcore_video_format.h"
#include "sdk/lngx/lngx.h"
#include "support/live_camera_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using testsupport::WaitFor;

// Hears what the camera side bar hears of the activity word.
class ActivityProbe final : public ActivityListener {
public:
    void OnActivityFlags(bool set, std::uint32_t bits) override { heard.emplace_back(set, bits); }
    std::vector<std::pair<bool, std::uint32_t>> heard;
};

// The simulated video device live in a camera window; the library's dialogs answered by the test.
class CaptureDialogsTest : public LiveCameraFixture {
protected:
    // The starter and the dialog runner are global hooks. The runner returns at once, which keeps
    // a modal dialog from blocking the test, and it captures this fixture, so TearDown has to take
    // it out again before the fixture goes away.
    void SetUp() override {
        LiveCameraFixture::SetUp();
        SetFurtherSimulatedCamerasListed(true);
        CameraWindowController::SetStarterForTesting(
            [](HVCORE h, QObject* frame) { return vcore_start(h, frame, 2125, 0, 0, 0, 0); });
        SetVcoreDialogRunnerForTesting([this](QDialog& dialog) { shown.push_back(dialog.objectName()); });
        TheMainHost().SetActivityTaskGroups([this] {
            return std::vector<ActivityTaskGroup>{{}, {1, &probe}};
        });
    }
    void TearDown() override {
        SetVcoreDialogRunnerForTesting(nullptr);
        LiveCameraFixture::TearDown();
        SetFurtherSimulatedCamerasListed(false);
    }
    // Finds the camera by id in a fresh enumeration, opens that row and waits for the first frame,
    // so the caller gets a session with a running capture. An unlisted id, a window without a
    // controller or a stream that delivers no frame in time all give nullptr.
    CameraWindowController* Open(const char* id) {
        EnumerateCameras();
        const auto& rows = Cameras().rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].id != QLatin1String(id))
                continue;
            QMdiSubWindow* w = OpenListedCamera(TheMainHost(), int(i));
            CameraWindowController* c = w ? CameraWindowController::Of(w) : nullptr;
            if (!c || !WaitFor([&] {
                    return c->session().capture && vcore_frame_count(c->session().capture) >= 1;
                }))
                return nullptr;
            return c;
        }
        return nullptr;
    }
    // The module's command, as the application runs it for the main window.
    static void Run(unsigned id) {
        // An id without a registration is ignored. The function is static so that its plain
        // address can serve as the format group's command sender.
        if (const CommandRegistration* command = TheMainHost().FindCommand(id))
            command->run();
    }
    // A command that is not registered, or has no update rule, yields a default CommandState
    // instead of a call through an empty function.
    CommandState Update(unsigned id) {
        const CommandRegistration* command = TheMainHost().FindCommand(id);
        return command && command->update ? command->update() : CommandState{};
    }

    std::vector<QString> shown;
    ActivityProbe probe;
};

TEST_F(CaptureDialogsTest, TheUpdateRuleFollowsTheSessionAndTheRecording) {
    CameraWindowController* c = Open("sim:uvc");
    ASSERT_NE(c, nullptr);
    CameraSession& s = c->liveSession().state();
    const unsigned properties = cmd::ID_DEVICE_PROPERTIES, format = cmd::ID_DEVICE_FORMAT;
    EXPECT_TRUE(CaptureDialogState(*c, properties).enabled);
    EXPECT_TRUE(CaptureDialogState(*c, format).enabled);
    EXPECT_EQ(CaptureDialogState(*c, properties).text, lngx_string("mnu_30801"));
    EXPECT_EQ(CaptureDialogState(*c, format).text, lngx_string("mnu_30802"));
    // The library has no third dialog.
    EXPECT_FALSE(CaptureDialogState(*c, format + 1).enabled);

    struct Case {
        const char* what;
        // A pointer to member lets one loop body raise and lower a different session flag in each
        // case.
        bool CameraSession::*flag;
    };
    for (const Case k : {Case{"still pending", &CameraSession::stillPending},
                         Case{"time lapse", &CameraSession::timeLapseActive}}) {
        SCOPED_TRACE(k.what);
        // Each flag is lowered again before the next case, so a refusal can come from that one
        // flag alone.
        s.*k.flag = true;
        EXPECT_FALSE(CaptureDialogState(*c, properties).enabled);
        EXPECT_FALSE(CaptureDialogState(*c, format).enabled);
        s.*k.flag = false;
    }

    // While it records only the properties are offered.
    QTemporaryDir folder;
    TheCaptureNaming().recordFolder = folder.path();
    TheCaptureNaming().recordSubdir = 0;
    c->recording().ToggleRecording();
    ASSERT_TRUE(c->liveSession().Recording());
    EXPECT_TRUE(CaptureDialogState(*c, properties).enabled);
    EXPECT_FALSE(CaptureDialogState(*c, format).enabled);
    // The library itself keeps a recording's frame size, however the dialog is reached.
    const std::vector<VideoFormatChoice> formats = vcore_get_video_formats(s.capture);
    ASSERT_GE(formats.size(), 2u);
    // A negative result is the refusal. Reading the format back as formats[0] shows that the
    // refused call left the stream as it was.
    EXPECT_LT(vcore_set_video_format(s.capture, formats[1]), 0);
    EXPECT_EQ(vcore_get_video_format(s.capture), formats[0]);
    c->recording().ToggleRecording();
    EXPECT_TRUE(CaptureDialogState(*c, format).enabled);
    // The naming settings outlive this test while the temporary folder does not, so the path is
    // cleared.
    TheCaptureNaming().recordFolder.clear();

    // The main window's menu asks the same rule of the current camera window.
    EXPECT_TRUE(Update(format).enabled);
    // With the session closed, both the direct rule and the menu's update have to turn the dialogs
    // off.
    c->CloseSession();
    EXPECT_FALSE(CaptureDialogState(*c, properties).enabled);
    EXPECT_FALSE(Update(properties).enabled);
}

TEST_F(CaptureDialogsTest, ACameraWithItsOwnInterfaceBringsTheSideBarForward) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(CaptureDialogState(*c, cmd::ID_DEVICE_PROPERTIES).enabled);
    EXPECT_FALSE(CaptureDialogState(*c, cmd::ID_DEVICE_FORMAT).enabled);
    RunCaptureDialog(*c, cmd::ID_DEVICE_PROPERTIES);
    EXPECT_TRUE(shown.empty());
    // 32 and 256 are the bits that follow the properties and the format dialog in the next test.
    // Neither may be reported here, since no dialog ran.
    for (const auto& [set, bits] : probe.heard)
        EXPECT_FALSE(bits & (32u | 256u));
}

TEST_F(CaptureDialogsTest, EachDialogIsFollowedByItsClearedActivityBit) {
    CameraWindowController* c = Open("sim:uvc");
    ASSERT_NE(c, nullptr);
    const std::uint32_t before = main->activity();
    // Drops whatever was heard while the camera opened, leaving just what the two commands cause.
    probe.heard.clear();
    Run(cmd::ID_DEVICE_PROPERTIES);
    Run(cmd::ID_DEVICE_FORMAT);
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("DevicePropertiesDialog"),
                                           QStringLiteral("DeviceFormatDialog")}));
    // In each pair false means cleared. The order matches the commands: 32 after the properties
    // dialog, then 256 after the format dialog.
    const std::vector<std::pair<bool, std::uint32_t>> expected{{false, 32u}, {false, 256u}};
    EXPECT_EQ(probe.heard, expected);
    EXPECT_EQ(main->activity(), before); // event bits leave the word as it was
}

TEST_F(CaptureDialogsTest, TheFormatGroupsButtonsReachTheDialogsThroughTheMainWindow) {
    CameraWindowController* c = Open("sim:uvc");
    ASSERT_NE(c, nullptr);
    // The group sees later changes to this local context, so the context is declared first and
    // outlives the group.
    CameraContext context;
    context.sourceKind = int(CameraSourceKind::VideoDevice);
    context.capture = c->session().capture;
    // Clicks now go through Run to the main window's registered commands, the same path a menu
    // entry takes. The sender is global and is reset once both buttons were clicked.
    CCameraFormatDlg::SetCommandSenderForTesting(&Run);
    auto group = std::make_unique<CCameraFormatDlg>(context);
    group->InitDialogLayout(nullptr);
    auto* properties = qobject_cast<QPushButton*>(group->Control(1092));
    auto* format = qobject_cast<QPushButton*>(group->Control(1101));
    ASSERT_TRUE(properties && format);
    EXPECT_TRUE(properties->isEnabled());
    properties->click();
    format->click();
    CCameraFormatDlg::SetCommandSenderForTesting(nullptr);
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("DevicePropertiesDialog"),
                                           QStringLiteral("DeviceFormatDialog")}));
    // A bridge-chip device or no handle: both buttons off.
    context.chipFlags = 1;
    group->OnCameraUpdate();
    EXPECT_FALSE(properties->isEnabled());
    EXPECT_FALSE(format->isEnabled());
    // The chip flag goes back to 0 first, so the missing handle alone accounts for the disabled
    // button.
    context.chipFlags = 0;
    context.capture = nullptr;
    group->OnCameraUpdate();
    EXPECT_FALSE(format->isEnabled());
}

TEST_F(CaptureDialogsTest, ThePropertiesDialogMovesTheDevicesControls) {
    CameraWindowController* c = Open("sim:uvc");
    ASSERT_NE(c, nullptr);
    HVCORE capture = c->session().capture;
    // Dialog number 0 is the properties dialog, which the cast below confirms. It has no parent,
    // so the unique_ptr is its sole owner.
    std::unique_ptr<QDialog> made = MakeVcoreDialog(capture, 0, nullptr);
    auto* dialog = dynamic_cast<DevicePropertiesDialog*>(made.get());
    ASSERT_NE(dialog, nullptr);
    VideoDeviceControls* controls = vcore_get_video_controls(capture);
    // Camera controls are ruled out before the id is compared, so a camera control row with the
    // same id value cannot match.
    const auto brightness = std::find_if(dialog->rows().begin(), dialog->rows().end(), [](const auto& row) {
        return !row.cameraControl && row.id == VideoAmpId::Brightness;
    });
    ASSERT_NE(brightness, dialog->rows().end());
    // A third of the way up the range: from -64 to 64 this gives -64 + 128 / 3 = -22. The value is
    // then read from the device, not from the slider, to show that the move was written through.
    const int target =
        brightness->range.minimum + (brightness->range.maximum - brightness->range.minimum) / 3;
    brightness->slider->setValue(target);
    int value = 0, flags = 0;
    ASSERT_EQ(controls->GetVideoAmp(VideoAmpId::Brightness, &value, &flags), 0);
    EXPECT_EQ(value, target);
    dialog->RestoreDefaults();
    ASSERT_EQ(controls->GetVideoAmp(VideoAmpId::Brightness, &value, &flags), 0);
    EXPECT_EQ(value, brightness->range.defaultValue);
}

TEST_F(CaptureDialogsTest, TheFormatDialogSwitchesTheStreamAndTheViewFollows) {
    CameraWindowController* c = Open("sim:uvc");
    ASSERT_NE(c, nullptr);
    HVCORE capture = c->session().capture;
    const std::vector<VideoFormatChoice> formats = vcore_get_video_formats(capture);
    ASSERT_GE(formats.size(), 2u);
    const VideoFormatChoice current = vcore_get_video_format(capture);
    // Takes the second format if the first is current, otherwise the first, so that accepting the
    // dialog has to change something.
    const VideoFormatChoice other = formats[0] == current ? formats[1] : formats[0];
    DeviceFormatDialog dialog(capture);
    auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("frameSize"));
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(dialog.Chosen(), current);
    // The text must match an item exactly, such as "640 x 480". If findText returned -1 the box
    // would lose its selection and the format check below would fail.
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("%1 x %2").arg(other.width).arg(other.height)));
    // Accepting is what applies the chosen format. It is called directly, without exec, so the
    // result can be checked on the next line.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(vcore_get_video_format(capture), other);
    int w = 0, h = 0;
    ASSERT_TRUE(vcore_video_size(capture, &w, &h));
    EXPECT_EQ(QSize(w, h), QSize(other.width, other.height));
    // The window reads the new live size from the size message.
    EXPECT_TRUE(
        WaitFor([&] { return LiveFrameWidth() == other.width && LiveFrameHeight() == other.height; }));
}

} // namespace
