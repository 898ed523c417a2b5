// The white-balance groups of network cameras on the simulated ones: temperature and tint
// (parameters 4 and 5) and gains (19 to 21), the one push, the automatic white balance and the 4k
// modes through parameter 12, drag suppression and Defaults.
#include "sdk/camera/net_camera.h"
#include "video_device_group_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// Control ids of the network dialogs. Defaults has one id in the 4k dialog and another in the
// rest, and automatic mode is a check box in the switchable dialogs but a radio button in the 4k
// one.
constexpr int kTemperature = 1170, kTemperatureText = 1180, kTint = 1183, kTintText = 1188;
constexpr int kRed = 1451, kGreen = 1452, kBlue = 1453, kRedText = 1454;
constexpr int kOnePush = 1158, kAutomatic = 1347, kDefaults = 1164, kDefaults4k = 1460;
constexpr int kGlobalAuto = 1162, kManual = 1461;

class NetworkWhiteBalanceTest : public VideoDeviceGroupTest {
protected:
    // Fixes the source kind and the remaining arguments, so a test names only its simulated camera
    // and dialog.
    void OpenNetwork(const char* id, CameraDialog which) {
        OpenKind(id, int(CameraSourceKind::NetworkCamera), 0, 1, which);
    }
    QSlider* Slider(int id) { return Control<QSlider>(id); }
    QString Text(int id) { return Control<QLabel>(id)->text(); }
    int Param(int id) {
        // Gains can be negative, as low as -41 in these tests, so -1 would not do as the mark of a
        // failed read.
        int value = -10000;
        Orvipan_get_Para(context.network, id, &value);
        return value;
    }
};

TEST_F(NetworkWhiteBalanceTest, TemperatureAndTintWithDragSuppressionDefaultsAndOnePush) {
    OpenNetwork("sim:net-onepush", CameraDialog::NetOnePushWb);
    EXPECT_EQ(Enabled({kTemperature, kTint, kOnePush, kDefaults}), std::vector<bool>(4, true));
    EXPECT_EQ(Slider(kTemperature)->minimum(), 2000);
    EXPECT_EQ(Slider(kTint)->maximum(), 2500);
    // Neither slider is held down, so each value reaches the camera at once.
    Slider(kTemperature)->setValue(5000);
    Slider(kTint)->setValue(1200);
    EXPECT_EQ(Param(NetParam::WbTemperature), 5000);
    EXPECT_EQ(Param(NetParam::WbTint), 1200);

    Slider(kTemperature)->setSliderDown(true);
    Slider(kTemperature)->setValue(5100);
    // Only notifies the dialog; the camera's own parameter is not set to 9000. That is why the
    // label shows 5100 after the release.
    dialog->OnNetParam(NetParam::WbTemperature, 9000);
    EXPECT_EQ(Slider(kTemperature)->value(), 5100) << "held by the user";
    Slider(kTemperature)->setSliderDown(false);
    EXPECT_EQ(Text(kTemperatureText), "5100") << "the camera's value after the release";
    // The tint slider is not held, so this report is taken over right away.
    dialog->OnNetParam(NetParam::WbTint, 900);
    EXPECT_EQ(Text(kTintText), "900");

    Control<QPushButton>(kDefaults)->click();
    EXPECT_EQ(Param(NetParam::WbTemperature), 6503);
    EXPECT_EQ(Param(NetParam::WbTint), 1000);
    EXPECT_EQ(Text(kTemperatureText), "6503");
    // The one push moves the camera's white balance (the slide's light is halogen-warm).
    Control<QPushButton>(kOnePush)->click();
    // The result depends on the light in the simulated scene, so the test asks only that the
    // temperature has left its default.
    EXPECT_NE(Param(NetParam::WbTemperature), 6503);
}

TEST_F(NetworkWhiteBalanceTest, SwitchableAutomaticWhiteBalanceLocksTheSliders) {
    OpenNetwork("sim:net-check", CameraDialog::NetCheckWb);
    // This dialog offers a lasting automatic mode in place of the one push.
    EXPECT_EQ(dialog->Control(kOnePush), nullptr);
    EXPECT_EQ(Enabled({kTemperature, kTint, kAutomatic, kDefaults}), std::vector<bool>(4, true));
    Control<QCheckBox>(kAutomatic)->click();
    EXPECT_EQ(Param(NetParam::AutoWhiteBalance), 1);
    EXPECT_EQ(Enabled({kTemperature, kTint}), std::vector<bool>(2, false));
    // A fresh group finds the automatic white balance on.
    dialog = MakeCameraDialog(CameraDialog::NetCheckWb, context);
    EXPECT_TRUE(Control<QCheckBox>(kAutomatic)->isChecked());
    Control<QCheckBox>(kAutomatic)->click();
    EXPECT_EQ(Param(NetParam::AutoWhiteBalance), 0);
    EXPECT_EQ(Enabled({kTemperature, kTint}), std::vector<bool>(2, true));
}

TEST_F(NetworkWhiteBalanceTest, GainsThroughParameters19To21) {
    OpenNetwork("sim:net-onepush-gain", CameraDialog::NetOnePushGainWb);
    EXPECT_EQ(Enabled({kRed, kGreen, kBlue, kOnePush, kDefaults}), std::vector<bool>(5, true));
    // The three arrays are matched by index: the red slider, for one, goes with WbRed and -40.
    const int sliders[3] = {kRed, kGreen, kBlue};
    const int params[3] = {NetParam::WbRed, NetParam::WbGreen, NetParam::WbBlue};
    const int moved[3] = {-40, 12, 90};
    for (int i = 0; i < 3; ++i) {
        Slider(sliders[i])->setValue(moved[i]);
        EXPECT_EQ(Param(params[i]), moved[i]) << i;
    }
    Slider(kRed)->setSliderDown(true);
    Slider(kRed)->setValue(-41);
    // The reported 5 is ignored while the slider is held, just as for the temperature, and the
    // label keeps the dragged -41.
    dialog->OnNetParam(NetParam::WbRed, 5);
    EXPECT_EQ(Text(kRedText), "-41");
    Slider(kRed)->setSliderDown(false);
    Control<QPushButton>(kDefaults)->click();
    // A gain's neutral position is 0, in the middle of a signed range, so Defaults clears all
    // three.
    for (int param : params)
        EXPECT_EQ(Param(param), 0) << param;

    // The temperature groups are not this camera's, nor the gain groups a temperature camera's.
    dialog = MakeCameraDialog(CameraDialog::NetOnePushWb, context);
    // The camera is still the one with gains, so a temperature dialog has nothing to act on and
    // turns off its buttons as well.
    EXPECT_EQ(Enabled({kTemperature, kTint, kOnePush, kDefaults}), std::vector<bool>(4, false));
    Reopen();
    OpenNetwork("sim:net-onepush", CameraDialog::NetOnePushGainWb);
    EXPECT_EQ(Enabled({kRed, kGreen, kBlue, kOnePush, kDefaults}), std::vector<bool>(5, false));
}

TEST_F(NetworkWhiteBalanceTest, CheckGainAndFourKModes) {
    OpenNetwork("sim:net-check-gain", CameraDialog::NetCheckGainWb);
    EXPECT_TRUE(Control<QCheckBox>(kAutomatic)->isEnabled());
    Control<QCheckBox>(kAutomatic)->click();
    EXPECT_EQ(Param(NetParam::AutoWhiteBalance), 1);
    Reopen();

    // A 4k camera: the mode radios write parameter 12; only Manual frees the sliders.
    OpenNetwork("sim:net-onepush-gain", CameraDialog::Wb4k);
    // The dialog was opened under the camera's former flags. The order matters: set the new flags,
    // read the device record into the context again, then have the dialog update from that
    // context.
    context.network->SetDeviceFlags(0x08 | 0x800); // the simulated 4k camera has no gain flag
    Orvipan_get_Device(context.network, &context.networkDevice);
    dialog->OnCameraUpdate();
    EXPECT_TRUE(Control<QRadioButton>(kManual)->isChecked());
    EXPECT_TRUE(Slider(kRed)->isEnabled());
    Control<QRadioButton>(kGlobalAuto)->click();
    EXPECT_EQ(Param(NetParam::AutoWhiteBalance), 1);
    // Defaults stays available in automatic mode, although the sliders are locked.
    EXPECT_EQ(Enabled({kRed, kGreen, kBlue, kDefaults4k}), (std::vector<bool>{false, false, false, true}));
    // A refresh must take the mode from the camera again. Falling back to Manual here would free
    // the sliders while automatic white balance is still on.
    dialog->OnCameraUpdate();
    EXPECT_TRUE(Control<QRadioButton>(kGlobalAuto)->isChecked());
    EXPECT_FALSE(Slider(kRed)->isEnabled());
    Control<QRadioButton>(kManual)->click();
    // Going back to Manual clears the parameter and frees the sliders, without a further update
    // call.
    EXPECT_EQ(Param(NetParam::AutoWhiteBalance), 0);
    EXPECT_TRUE(Slider(kGreen)->isEnabled());
}

} // namespace
