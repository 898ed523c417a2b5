// The capture-resolution, output-format, frame-rate, level and binning groups of the side bar on
// the simulated camera: what they list and check, what they write to the camera and post to the
// main window.

#include "camera/ui/camera_binning_dlg.h"
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_preview_dlg.h"
#include "platform/activity_flags.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "posted_message_log.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/lngx/lngx.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The capture-resolution group as the side bar would make it (it does not offer it yet).
std::unique_ptr<CCameraBaseDlg> MakePreviewDialog(const CameraContext& context) {
    // Built by hand instead of through MakeCameraDialog, but with the template id, class name and
    // translation name from the same dialog table.
    auto dialog = std::make_unique<CCameraPreviewDlg>(context);
    const CameraDialogInfo& info = DialogInfo(CameraDialog::Preview);
    dialog->setObjectName(QString::number(info.templateId));
    dialog->setProperty("dialogClass", QString::fromLatin1(info.className));
    dialog->InitDialogLayout(info.translationName);
    return dialog;
}

QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Runs the groups without a main window: posted messages land in the log and settings in a profile
// inside a temporary directory. Tests change the context in place and then notify the dialog
// through OnCameraUpdate, OnActivityFlags or OnOutputFormatChanged. The dialogs see those changes
// through the fixture's own context, so they must not outlive the fixture.
class CaptureFormatGroupsTest : public ::testing::Test {
protected:
    // A fresh profile for each test keeps a stored format from reaching the next one.
    void SetUp() override {
        SetAppProfile(std::make_unique<Profile>(dir.path() + QStringLiteral("/p.conf")));
        SetCameraMessageTarget(&log);
        Use(camera);
    }
    void TearDown() override {
        SetCameraMessageTarget(nullptr);
        // The binning test's applier refers to a local vector of that test, so it must not stay
        // installed after the test ends.
        CCameraBinningDlg::SetApplier({});
    }
    // Stores the address of the camera, which therefore has to outlive its use by a dialog. A
    // dialog made earlier has to be told of the switch with OnCameraUpdate. The format type is set
    // to 2 here, so a test that wants another value assigns it after this call.
    void Use(SimulatedCamera& cam) {
        context.sourceKind = 1;
        context.camera = &cam;
        context.capture = reinterpret_cast<HVCORE>(1); // only its presence is read
        context.formatType = 2;
    }
    // A missing control or one of another class is reported with its id and comes back as null.
    // ASSERT is no choice here, because it needs a function that returns void.
    template <class Control> Control* Get(CCameraBaseDlg& dialog, int id) {
        auto* control = qobject_cast<Control*>(dialog.Control(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    QTemporaryDir dir;
    MessageLog log;
    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    CameraContext context;
};

TEST_F(CaptureFormatGroupsTest, PreviewListsResolutionsAndFormatsOfTheCamera) {
    std::unique_ptr<CCameraBaseDlg> dialog = MakePreviewDialog(context);
    // Control ids hold within one dialog only: 1143 is the live size list here and the tone
    // mapping list in the misc group.
    auto* live = Get<QComboBox>(*dialog, 1143);
    auto* snap = Get<QComboBox>(*dialog, 1147);
    auto* format = Get<QComboBox>(*dialog, 1152);
    // The sign between width and height comes from the language table, so the expected texts
    // follow the loaded language.
    const QString times = lngx_string("ids_mul");
    EXPECT_EQ(Items(live),
              (QStringList{"2592 " + times + " 1944", "1296 " + times + " 972", "864 " + times + " 648"}));
    EXPECT_EQ(snap->count(), 2) << "the still resolutions";
    EXPECT_TRUE(snap->isEnabled());
    EXPECT_EQ(Items(format), (QStringList{"RGB24", "RAW"})) << "8-bit raw output: no RGB48";

    // A deep raw output adds RGB48 once the format groups say so.
    camera.PutOption(CameraOption::PixelFormatId, 2);
    // The option was written straight to the camera, so the dialog has to be told before it
    // rebuilds its list.
    dialog->OnOutputFormatChanged();
    EXPECT_EQ(Items(format), (QStringList{"RGB24", "RAW", "RGB48"}));
    format->setCurrentIndex(2);
    // Qt emits activated for a choice by the user but not for setCurrentIndex, so the test sends
    // the signal itself to have the choice stored.
    emit format->activated(2);
    EXPECT_EQ(static_cast<CCameraPreviewDlg*>(dialog.get())->captureFormat(), 2);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kCameraPreviewCapture), 2);

    // Back to eight bits: the stored RGB48 is no longer offered and falls back to RGB24.
    camera.PutOption(CameraOption::PixelFormatId, 8);
    dialog->OnOutputFormatChanged();
    EXPECT_EQ(static_cast<CCameraPreviewDlg*>(dialog.get())->captureFormat(), 0);
    EXPECT_EQ(format->currentIndex(), 0);
}

TEST_F(CaptureFormatGroupsTest, PreviewPostsResolutionSnapAndRecordOnce) {
    std::unique_ptr<CCameraBaseDlg> dialog = MakePreviewDialog(context);
    // Discards messages posted while the dialog was set up, so that the comparison below sees just
    // the actions of this test.
    log.Take();
    // For the two resolution lists the index change alone is enough to post, without activated.
    // Both send the same message with the chosen index.
    Get<QComboBox>(*dialog, 1143)->setCurrentIndex(2);
    Get<QComboBox>(*dialog, 1147)->setCurrentIndex(1);
    auto* record = Get<QAbstractButton>(*dialog, 1101);
    record->click();
    record->click(); // before the recording bit changed
    Get<QAbstractButton>(*dialog, 1092)->click();
    // Five actions give four messages: the second click on Record posts nothing while the first is
    // still waiting for the recording bit to change.
    const std::vector<std::pair<int, std::intptr_t>> expected{{msg::MSG_SET_RESOLUTION, 2},
                                                              {msg::MSG_SET_RESOLUTION, 1},
                                                              {msg::MSG_SEND_COMMAND, cmd::ID_RECORD},
                                                              {msg::MSG_SEND_COMMAND, cmd::ID_CAPTURE_IMAGE}};
    EXPECT_EQ(log.Take(), expected);

    // The recording bit changes: Record works again and the lists follow the activity.
    context.activityFlags = ActivityRecording;
    dialog->OnActivityFlags(true, ActivityRecording);
    EXPECT_FALSE(Get<QComboBox>(*dialog, 1143)->isEnabled()) << "no live size change while recording";
    EXPECT_TRUE(Get<QAbstractButton>(*dialog, 1092)->isEnabled());
    record->click();
    EXPECT_EQ(log.Take().size(), 1u);
    // The assignment replaces the word, so recording is off again and time lapse alone locks the
    // controls below.
    context.activityFlags = ActivityTimeLapse;
    dialog->OnActivityFlags(true, ActivityTimeLapse);
    EXPECT_FALSE(Get<QComboBox>(*dialog, 1152)->isEnabled());
    EXPECT_FALSE(Get<QAbstractButton>(*dialog, 1092)->isEnabled());
}

TEST_F(CaptureFormatGroupsTest, StoredFormatBeyondTheListFallsBack) {
    // The value is stored before the dialog exists. At eight bits the list offers RGB24 and RAW
    // only, so 2 has no entry and the dialog has to correct it while it is being set up.
    settings::Put(AppProfile(), settings::kCameraPreviewCapture, 2);
    std::unique_ptr<CCameraBaseDlg> dialog = MakePreviewDialog(context);
    EXPECT_EQ(static_cast<CCameraPreviewDlg*>(dialog.get())->captureFormat(), 0);
}

TEST_F(CaptureFormatGroupsTest, SelectComboByDataFallsBackToTheFirstItem) {
    QComboBox combo;
    combo.addItem("a", 0);
    combo.addItem("b", 7);
    // Each case holds the wanted value, then the expected index and the value afterwards. 7 is the
    // data of the second item and selects index 1; 3 belongs to no item, so index 0 is selected
    // and the variable is rewritten to 0.
    const std::pair<int, std::pair<int, int>> cases[] = {{7, {1, 7}}, {0, {0, 0}}, {3, {0, 0}}};
    for (const auto& [value, expected] : cases) {
        // A copy, since SelectComboByData writes the value it settled on back through the pointer.
        int v = value;
        SelectComboByData(&combo, &v);
        EXPECT_EQ(combo.currentIndex(), expected.first) << value;
        EXPECT_EQ(v, expected.second) << value;
    }
}

TEST_F(CaptureFormatGroupsTest, BitDepthAndConversionGainFollowTheCapabilityBits) {
    CameraModel model = SimulatedCamera::MicroscopeModel(); // twelve-bit output
    model.flags |= CameraCaps::ConversionGain;
    SimulatedCamera withGain(model, SimSceneKind::MicroscopeSlide);
    Use(withGain);
    // Has to follow Use, which sets the format type to 2.
    context.formatType = 1;
    auto depth = MakeCameraDialog(CameraDialog::BitDepth, context);
    EXPECT_EQ(Get<QAbstractButton>(*depth, 1443)->text(), "12 bits");
    EXPECT_TRUE(Get<QAbstractButton>(*depth, 1442)->isChecked());
    Get<QAbstractButton>(*depth, 1443)->click();
    int high = 0;
    withGain.GetOption(CameraOption::BitDepth, &high);
    // The option is a switch and not a number of bits: the "12 bits" button writes 1, and 0 stands
    // for eight bits.
    EXPECT_EQ(high, 1);

    auto gain = MakeCameraDialog(CameraDialog::ConversionGain, context);
    EXPECT_TRUE(Get<QAbstractButton>(*gain, 1562)->isEnabled());
    EXPECT_FALSE(Get<QAbstractButton>(*gain, 1594)->isEnabled()) << "HDR needs its own bit";
    EXPECT_TRUE(Get<QAbstractButton>(*gain, 1562)->isChecked()) << "the camera starts at high gain";
    Get<QAbstractButton>(*gain, 1564)->click();
    // Starts at -1, so a read that left the variable alone could not pass for the expected 0.
    int value = -1;
    withGain.GetOption(CameraOption::ConversionGain, &value);
    EXPECT_EQ(value, 0);
}

TEST_F(CaptureFormatGroupsTest, PixelFormatButtonsOfferTheCamerasFormats) {
    auto dialog = MakeCameraDialog(CameraDialog::PixelFormat, context);
    // Button id and whether this model offers the format. A format the camera lacks keeps its
    // button in the dialog, merely disabled.
    const std::pair<int, bool> offered[] = {
        {1442, true}, {1443, true}, {1446, true}, {1384, false}, {1151, false}};
    for (const auto& [id, on] : offered)
        EXPECT_EQ(Get<QAbstractButton>(*dialog, id)->isEnabled(), on) << id;
    EXPECT_TRUE(Get<QAbstractButton>(*dialog, 1446)->isChecked());
    Get<QAbstractButton>(*dialog, 1443)->click();
    int format = -1;
    camera.GetOption(CameraOption::PixelFormatId, &format);
    EXPECT_EQ(format, 2) << "RAW16 at the camera's twelve bits";
}

TEST_F(CaptureFormatGroupsTest, ColorModeSwitchesTheCameraAndMonochromeCountsAsGrey) {
    auto dialog = MakeCameraDialog(CameraDialog::Mode, context);
    // 1016 is the colour button and 1018 the grey one. The camera's chrome value runs the other
    // way round from its name: 1 means grey.
    EXPECT_TRUE(Get<QAbstractButton>(*dialog, 1016)->isChecked());
    Get<QAbstractButton>(*dialog, 1018)->click();
    int grey = 0;
    camera.picture().GetChrome(&grey);
    EXPECT_EQ(grey, 1);
    // Color mode 0 stands for a monochrome camera. The colour button is then disabled and grey
    // shows as checked, whatever was chosen before.
    context.colorMode = 0;
    dialog->OnCameraUpdate();
    EXPECT_FALSE(Get<QAbstractButton>(*dialog, 1016)->isEnabled());
    EXPECT_TRUE(Get<QAbstractButton>(*dialog, 1018)->isChecked());
}

TEST_F(CaptureFormatGroupsTest, MiscGroupSwitchesNegativeAndToneMapping) {
    auto dialog = MakeCameraDialog(CameraDialog::MiscMicro, context);
    auto* tone = Get<QComboBox>(*dialog, 1143);
    // The item data is the value written to the camera, so the test compares data and not list
    // positions.
    EXPECT_EQ(tone->currentData().toInt(), 0) << "the camera starts without tone mapping";
    tone->setCurrentIndex(1);
    emit tone->activated(1);
    int value = -1;
    camera.GetOption(CameraOption::ToneMapping, &value);
    EXPECT_EQ(value, 1);
    Get<QAbstractButton>(*dialog, 1351)->click();
    camera.picture().GetNegative(&value);
    EXPECT_EQ(value, 1);
    // The group's defaults are not the camera's starting state: tone mapping began at 0, while the
    // Defaults button sets 2.
    Get<QAbstractButton>(*dialog, 1352)->click(); // Defaults: no negative, logarithmic
    camera.picture().GetNegative(&value);
    EXPECT_EQ(value, 0);
    camera.GetOption(CameraOption::ToneMapping, &value);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(tone->currentData().toInt(), 2);
    auto astro = MakeCameraDialog(CameraDialog::MiscAstro, context);
    // Control is called directly because Get would report the expected null as a failure.
    EXPECT_EQ(astro->Control(1143), nullptr) << "no tone mapping in astronomy mode";
}

TEST_F(CaptureFormatGroupsTest, BlackLevelRangeFollowsTheDepthAndRefusedWritesReadBack) {
    CameraModel model = SimulatedCamera::AstronomyModel(); // sixteen-bit output, settable level
    // Turns the sixteen-bit model into a twelve-bit one by exchanging the capability bit along
    // with the maximum depth. Both are set before the camera is built from the model.
    model.flags = (model.flags & ~CameraCaps::Raw16) | CameraCaps::Raw12;
    model.maxBitDepth = 12;
    SimulatedCamera astro(model, SimSceneKind::StarField);
    Use(astro);
    auto dialog = MakeCameraDialog(CameraDialog::BlackLevel, context);
    auto* slider = Get<QSlider>(*dialog, 1409);
    // The limit grows with the depth: 31 at eight bits, and 31 * 16 = 496 at twelve bits, as four
    // more bits make each level sixteen times finer.
    EXPECT_EQ(slider->maximum(), 31);
    astro.PutOption(CameraOption::BitDepth, 1);
    dialog->OnOutputFormatChanged();
    EXPECT_EQ(slider->maximum(), 496);
    EXPECT_EQ(Get<QLabel>(*dialog, 1554)->text(), "496");
    slider->setValue(400);
    int level = 0;
    astro.GetOption(CameraOption::BlackLevel, &level);
    EXPECT_EQ(level, 400);
    EXPECT_EQ(Get<QLabel>(*dialog, 1552)->text(), "400");

    // The camera refuses once the depth fell back behind the group's back: the slider reads back.
    astro.PutOption(CameraOption::BitDepth, 0);
    // The dialog was not told of the change, so its slider still runs to 496 and lets 450 through,
    // although the camera is back at eight bits, where the limit is 31. The slider must end on the
    // level the camera reports.
    slider->setValue(450);
    astro.GetOption(CameraOption::BlackLevel, &level);
    EXPECT_EQ(slider->value(), level);
}

TEST_F(CaptureFormatGroupsTest, BinningAppliesFactorAndMethod) {
    std::vector<std::pair<unsigned, bool>> applied;
    // Records each request and also carries it out on the simulated camera, so the camera holds
    // the factor the group asked for when the next button is clicked.
    CCameraBinningDlg::SetApplier([&](unsigned value, bool force) {
        applied.emplace_back(value, force);
        camera.PutOption(CameraOption::Binning, int(value));
    });
    auto dialog = MakeCameraDialog(CameraDialog::Binning, context);
    EXPECT_TRUE(Get<QAbstractButton>(*dialog, 1197)->isChecked());
    Get<QAbstractButton>(*dialog, 1558)->click(); // average with factor 1: plain 1
    Get<QAbstractButton>(*dialog, 1206)->click(); // 3, averaged
    Get<QAbstractButton>(*dialog, 1557)->click(); // additive
    dialog->OnPresetLoaded(false);
    // Averaging adds 128 to the factor: 3 averaged is 128 + 3 = 131. Factor 1 has nothing to
    // average and stays 1, additive 3 is plain 3, and loading a preset sends the current value
    // again with force set, even though it did not change.
    const std::vector<std::pair<unsigned, bool>> expected{{1, false}, {131, false}, {3, false}, {3, true}};
    EXPECT_EQ(applied, expected);

    context.activityFlags = ActivityRecording;
    dialog->OnActivityFlags(true, ActivityRecording);
    EXPECT_FALSE(Get<QAbstractButton>(*dialog, 1207)->isEnabled());
    EXPECT_TRUE(Get<QAbstractButton>(*dialog, 1558)->isEnabled()) << "the method stays";
}

TEST_F(CaptureFormatGroupsTest, SpeedAndPreciseServeTheirOwnCameras) {
    CameraModel model = SimulatedCamera::MicroscopeModel();
    model.flags |= CameraCaps::PreciseFrameRate;
    SimulatedCamera precise(model, SimSceneKind::MicroscopeSlide);
    // Both dialogs are made while the context points at the plain camera, which has no precise
    // frame rate. The speed slider therefore works first, and the two change roles once the other
    // camera is in use.
    auto speed = MakeCameraDialog(CameraDialog::Speed, context);
    auto rate = MakeCameraDialog(CameraDialog::Precise, context);
    EXPECT_TRUE(Get<QSlider>(*speed, 1409)->isEnabled());
    EXPECT_FALSE(Get<QSlider>(*rate, 1409)->isEnabled());
    Get<QSlider>(*speed, 1409)->setValue(1);
    int value = -1;
    camera.readout().GetSpeed(&value);
    EXPECT_EQ(value, 1);

    Use(precise);
    speed->OnCameraUpdate();
    rate->OnCameraUpdate();
    EXPECT_FALSE(Get<QSlider>(*speed, 1409)->isEnabled());
    auto* frameRate = Get<QSlider>(*rate, 1409);
    ASSERT_TRUE(frameRate->isEnabled());
    // The slider counts in tenths of a frame per second: 10 is 1.0, and the 100 set below shows as
    // "10.0" and reaches the camera as 100.
    EXPECT_EQ(frameRate->minimum(), 10);
    const int fastest = frameRate->maximum();
    Get<QSlider>(*rate, 1646)->setValue(50);
    // Halving the bandwidth halves the top of the range; the tolerance of one step allows for
    // rounding to a whole slider value.
    EXPECT_NEAR(frameRate->maximum(), fastest / 2.0, 1.0) << "the range follows the bandwidth";
    frameRate->setValue(100);
    EXPECT_EQ(Get<QLabel>(*rate, 1141)->text(), "10.0");
    precise.GetOption(CameraOption::FrameRate, &value);
    EXPECT_EQ(value, 100);
}

TEST_F(CaptureFormatGroupsTest, FrameRateGroupPacesTheMeasuredStream) {
    CameraModel model = SimulatedCamera::MicroscopeModel();
    model.flags |= CameraCaps::PreciseFrameRate;
    SimulatedCamera precise(model, SimSceneKind::MicroscopeSlide);
    // Automatic exposure is switched off before the time is set, so the exposure cannot drift
    // during the measurement. Resolution index 2 is the smallest of the three sizes and keeps the
    // work for each frame low.
    precise.exposure().PutAutoExposure(0);
    precise.exposure().PutExposureTime(5000);
    precise.PutResolutionIndex(2);
    Use(precise);
    auto rate = MakeCameraDialog(CameraDialog::Precise, context);
    Get<QSlider>(*rate, 1409)->setValue(100); // 10.0 frames a second
    // Arrival times. Frames are due on a fixed schedule, and a busy machine delivers some late: the
    // gap after a late frame is short, the one before it long, and on a loaded machine the median
    // gap came out at 93 ms. The pace is the median slope over every pair of frames (Theil and Sen),
    // whose distant pairs a late frame moves by a fraction of its delay.
    std::mutex guard;
    // Filled by the frame callback and polled by the test, hence the mutex around both.
    std::vector<std::int64_t> arrivals;
    ASSERT_TRUE(precise.Start([&](const FramePtr&) {
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
        const std::lock_guard lock(guard);
        arrivals.push_back(now);
    }));
    for (;;) {
        // Sleeps before taking the lock, so the callback is not held up while the test waits. At
        // ten frames a second, 17 arrivals take roughly 1.7 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::lock_guard lock(guard);
        if (arrivals.size() >= 17)
            break;
    }
    // The stream is stopped first, because from here on the arrivals are read without the lock.
    precise.Stop();
    std::vector<double> slopes;
    // The first two arrivals are left out as start-up. With 17 arrivals 15 remain, which gives 15
    // * 14 / 2 = 105 slopes in microseconds per frame.
    for (std::size_t i = 2; i < arrivals.size(); ++i)
        for (std::size_t j = i + 1; j < arrivals.size(); ++j)
            slopes.push_back(double(arrivals[j] - arrivals[i]) / double(j - i));
    std::nth_element(slopes.begin(), slopes.begin() + std::ptrdiff_t(slopes.size() / 2), slopes.end());
    // A median slope of 100000 microseconds gives 10.0 frames a second. The tolerance of 0.5
    // accepts slopes from about 95200 to 105300.
    const double fps = 1e6 / slopes[slopes.size() / 2];
    EXPECT_NEAR(fps, 10.0, 0.5);
}

} // namespace
