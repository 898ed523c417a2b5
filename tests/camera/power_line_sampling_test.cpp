// The power-line groups of every camera kind and the sampling group: the codes each kind stores,
// what the buttons show and what they write.

#include "camera/camera_session.h"
#include "camera/capture_device.h"
#include "camera/power_line_codes.h"
#include "sdk/camera/bridge_chip.h"
#include "sdk/camera/sim_camera.h"
#include "video_device_group_fixture.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

// Clicks the power-line and sampling buttons against simulated devices and checks the number that
// arrives, then the way back from a stored number to the checked button. One test looks at the
// code tables alone; the others build a dialog over the fixture's context and read the result
// through the device's own interface, so the dialog cannot confirm itself. Within a test, Reopen()
// comes between one device and the next.
constexpr int kHz50 = 1124, kHz60 = 1127, kDc = 1121;

TEST(PowerLineCodes, EachCameraKindStoresItsOwnCodes) {
    struct Case {
        PowerLineCodes codes;
        int hz50, hz60, dc;
    };
    // The columns are 50 Hz, 60 Hz and DC. The number 0 alone means 60 Hz, DC or 50 Hz depending
    // on the kind, so a code paired with the wrong kind still names a valid but different choice.
    const Case cases[] = {{PowerLineCodes::NativeOrNetwork, 1, 0, 2},
                          {PowerLineCodes::VideoDriver, 1, 2, 0},
                          {PowerLineCodes::BridgeChip, 0, 1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(PowerLineCode(c.codes, PowerLineChoice::Hz50), c.hz50);
        EXPECT_EQ(PowerLineCode(c.codes, PowerLineChoice::Hz60), c.hz60);
        EXPECT_EQ(PowerLineCode(c.codes, PowerLineChoice::Dc), c.dc);
        // Going to the code and back also proves that no two choices of one kind share a code.
        for (const PowerLineChoice choice :
             {PowerLineChoice::Hz50, PowerLineChoice::Hz60, PowerLineChoice::Dc})
            EXPECT_EQ(PowerLineChoiceOf(c.codes, PowerLineCode(c.codes, choice)), choice);
    }
    EXPECT_EQ(PowerLineChoiceOf(PowerLineCodes::BridgeChip, 5), PowerLineChoice::Dc)
        << "any other code is DC";
    // A video driver's unknown code gives an empty optional, so a caller has to test it before
    // using the value.
    EXPECT_FALSE(PowerLineChoiceOf(PowerLineCodes::VideoDriver, 5).has_value());
}

class PowerLineGroupTest : public VideoDeviceGroupTest {
protected:
    std::vector<bool> Checked() {
        std::vector<bool> on;
        for (int id : {kHz50, kHz60, kDc})
            on.push_back(Control<QAbstractButton>(id)->isChecked());
        return on;
    }
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
};

TEST_F(PowerLineGroupTest, NativeCameraShowsAndWritesItsCodes) {
    SimulatedCamera camera(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    // Code 2 is DC here, and it is stored before the dialog exists, so the buttons have to pick it
    // up from the camera.
    camera.readout().PutPowerLine(2);
    context.sourceKind = int(CameraSourceKind::UsbCamera);
    context.camera = &camera;
    dialog = MakeCameraDialog(CameraDialog::PowerLineNtv, context);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, true})) << "DC only";
    Click(kHz60);
    // -1 is no code of this kind, so a read that stored nothing could not pass for the expected 0.
    int code = -1;
    camera.readout().GetPowerLine(&code);
    EXPECT_EQ(code, 0);
    // The dialog has to notice the camera's absence through the fixture's context, and then no
    // button may stay usable.
    context.camera = nullptr;
    dialog->OnCameraUpdate();
    EXPECT_EQ(Enabled({kHz50, kHz60, kDc}), (std::vector<bool>{false, false, false}));
}

TEST_F(PowerLineGroupTest, VideoDevicesAndNetworkCamerasUseTheirOwnCodes) {
    // The driver's control: 60 Hz is 2.
    Open("sim:uvc", 0, 1, CameraDialog::PowerLineUvc);
    EXPECT_EQ(Checked(), (std::vector<bool>{true, false, false})) << "the simulated mains is 50 Hz";
    Click(kHz60);
    int value = -1, flags = 0;
    CaptureDevice(capture).Controls()->GetVideoAmp(VideoAmpId::PowerLineFrequency, &value, &flags);
    EXPECT_EQ(value, 2);

    // The bridge chip: 60 Hz is 1, and an unknown code reads as DC.
    Reopen();
    Open("sim:uvc-fbs", ChipFlag::Fbs, 1, CameraDialog::PowerLineUvc);
    Click(kHz60);
    CaptureDevice(capture).GetFbs(FbsProperty::PowerLine, &value);
    EXPECT_EQ(value, 1);
    Click(kDc);
    CaptureDevice(capture).GetFbs(FbsProperty::PowerLine, &value);
    EXPECT_EQ(value, 2);

    // The network camera: parameter 14 with the native codes.
    Reopen();
    OpenKind("sim:network", int(CameraSourceKind::NetworkCamera), 0, 1, CameraDialog::PowerLineUvc);
    EXPECT_EQ(Enabled({kHz50, kHz60, kDc}), (std::vector<bool>{true, true, true}));
    Click(kHz60);
    // `value` still holds 2 from the bridge chip, so the 0 can only come from this read.
    Orvipan_get_Para(context.network, NetParam::PowerLine, &value);
    EXPECT_EQ(value, 0);
}

TEST_F(PowerLineGroupTest, SamplingChoosesBinOrSkip) {
    SimulatedCamera camera(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    context.sourceKind = int(CameraSourceKind::UsbCamera);
    context.camera = &camera;
    dialog = MakeCameraDialog(CameraDialog::Sample, context);
    EXPECT_TRUE(Control<QAbstractButton>(1394)->isChecked());
    Control<QAbstractButton>(1395)->click();
    int skip = 0;
    camera.geometry().GetSkip(&skip);
    EXPECT_EQ(skip, 1);

    Reopen();
    OpenKind("sim:network", int(CameraSourceKind::NetworkCamera), 0, 1, CameraDialog::Sample);
    Control<QAbstractButton>(1395)->click();
    Orvipan_get_Para(context.network, NetParam::Sampling, &skip);
    EXPECT_EQ(skip, 1);
    // A change reported by the camera moves the check back from 1395 to 1394 without a click.
    dialog->OnNetParam(NetParam::Sampling, 0);
    EXPECT_TRUE(Control<QAbstractButton>(1394)->isChecked());

    Reopen();
    Open("sim:uvc", 0, 1, CameraDialog::Sample);
    EXPECT_EQ(Enabled({1394, 1395}), (std::vector<bool>{false, false})) << "video devices do not sample";
}

} // namespace
