/*
 * Drives the black and white balance groups through their real sliders and buttons, then reads the
 * simulated camera to see what arrived. The fixture builds a camera, points the shared context at
 * it and creates the requested dialog from that context. Controls are found by numeric id, and a
 * slider change is expected to reach the camera at once, with the labels following.
 */
#include "camera/ui/camera_dialogs.h"
#include "sdk/camera/sim_camera.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <array>

namespace {

// The fixture owns the camera and context, while each test holds its dialogs as locals, so the
// dialogs are destroyed first.
class BalanceGroupTest : public ::testing::Test {
protected:
    std::unique_ptr<CCameraBaseDlg> Make(CameraDialog dialog, int colour, const CameraModel& model) {
        // A further call replaces the camera, so values set through an earlier dialog do not carry
        // over.
        camera = std::make_unique<SimulatedCamera>(model, SimSceneKind::MicroscopeSlide);
        context.sourceKind = 1;
        context.camera = camera.get();
        context.colorMode = colour;
        context.model = model;
        return MakeCameraDialog(dialog, context);
    }
    // Gives null when the id is absent or the control has another type.
    template <class T> static T* Control(CCameraBaseDlg& d, int id) {
        return qobject_cast<T*>(d.Control(id));
    }
    std::array<std::uint16_t, 3> Black() {
        std::array<std::uint16_t, 3> rgb{};
        camera->balance().GetBlackBalance(rgb.data());
        return rgb;
    }
    std::unique_ptr<SimulatedCamera> camera;
    CameraContext context;
};

// The slider maximum is the largest value of the output depth: 12 bits give 4095 and 16 bits
// 65535. With the deep option off it is 255, and a model limit of 11 bits also stays at 255.
TEST_F(BalanceGroupTest, BlackBalanceRangesFollowTheOutputDepth) {
    struct Case {
        int maxBits;
        int deep;
        int maximum;
    };
    for (const Case& c : {Case{12, 1, 4095}, Case{12, 0, 255}, Case{16, 1, 65535}, Case{11, 1, 255}}) {
        CameraModel model = SimulatedCamera::MicroscopeModel();
        model.maxBitDepth = c.maxBits;
        auto dialog = Make(CameraDialog::AbbRgb, 1, model);
        // The option changes after the dialog was built, so the dialog needs an explicit update to
        // pick up the new range.
        camera->PutOption(CameraOption::BitDepth, c.deep);
        dialog->OnCameraUpdate();
        EXPECT_EQ(Control<QSlider>(*dialog, 1451)->maximum(), c.maximum) << c.maxBits << " " << c.deep;
    }
}

TEST_F(BalanceGroupTest, RgbSlidersWriteTheirChannelsAndDefaultsZeroThem) {
    auto dialog = Make(CameraDialog::AbbRgb, 1, SimulatedCamera::MicroscopeModel());
    Control<QSlider>(*dialog, 1451)->setValue(30);
    Control<QSlider>(*dialog, 1453)->setValue(50);
    // The middle channel was never touched and must stay zero, which shows that each slider writes
    // its own channel only.
    EXPECT_EQ(Black(), (std::array<std::uint16_t, 3>{30, 0, 50}));
    EXPECT_EQ(Control<QLabel>(*dialog, 1456)->text(), QStringLiteral("50"));
    Control<QPushButton>(*dialog, 1568)->click();
    EXPECT_EQ(Black(), (std::array<std::uint16_t, 3>{0, 0, 0}));
    EXPECT_EQ(Control<QSlider>(*dialog, 1451)->value(), 0);
    EXPECT_EQ(Control<QLabel>(*dialog, 1454)->text(), QStringLiteral("0"));
}

TEST_F(BalanceGroupTest, MonoSliderWritesAllThreeChannelsAndServesOnlyMonoMode) {
    auto dialog = Make(CameraDialog::AbbMono, 0, SimulatedCamera::MicroscopeModel());
    EXPECT_EQ(dialog->Control(1451), nullptr) << "one slider only";
    Control<QSlider>(*dialog, 1452)->setValue(40);
    EXPECT_EQ(Black(), (std::array<std::uint16_t, 3>{40, 40, 40}));

    // The same group in colour mode still exists, but its slider and button are disabled.
    auto colourMode = Make(CameraDialog::AbbMono, 1, SimulatedCamera::MicroscopeModel());
    EXPECT_FALSE(Control<QSlider>(*colourMode, 1452)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(*colourMode, 1566)->isEnabled());
}

TEST_F(BalanceGroupTest, WhiteBalanceGroupsShowWhatTheCameraTook) {
    auto tempTint = Make(CameraDialog::WbNtvTempTint, 1, SimulatedCamera::MicroscopeModel());
    EXPECT_EQ(Control<QSlider>(*tempTint, 1170)->minimum(), 2000);
    EXPECT_EQ(Control<QSlider>(*tempTint, 1183)->maximum(), 2500);
    Control<QSlider>(*tempTint, 1170)->setValue(5000);
    int t = 0, tint = 0;
    camera->balance().GetTempTint(&t, &tint);
    EXPECT_EQ(t, 5000);
    // 2400 lies within the slider's own range, which ends at 2500, so it is the camera that
    // declines it and the slider that has to return.
    Control<QSlider>(*tempTint, 1183)->setValue(2400); // beyond what the camera takes
    camera->balance().GetTempTint(&t, &tint);
    EXPECT_EQ(Control<QSlider>(*tempTint, 1183)->value(), tint) << "a refused write shows the camera's value";
    // Defaults must reset both values, although only the temperature was changed successfully
    // before.
    Control<QPushButton>(*tempTint, 1164)->click();
    camera->balance().GetTempTint(&t, &tint);
    EXPECT_EQ(t, 6503);
    EXPECT_EQ(tint, 1000);
    EXPECT_EQ(Control<QLabel>(*tempTint, 1180)->text(), QStringLiteral("6503"));

    auto gains = Make(CameraDialog::WbNtvRgbGain, 1, SimulatedCamera::MicroscopeModel());
    // Gains are signed, so the slider needs a negative minimum.
    EXPECT_EQ(Control<QSlider>(*gains, 1451)->minimum(), -127);
    Control<QSlider>(*gains, 1453)->setValue(-20);
    int rgb[3] = {};
    camera->balance().GetWhiteBalanceGain(rgb);
    EXPECT_EQ(rgb[2], -20);
    EXPECT_EQ(Control<QLabel>(*gains, 1456)->text(), QStringLiteral("-20"));
    Control<QPushButton>(*gains, 1164)->click();
    camera->balance().GetWhiteBalanceGain(rgb);
    EXPECT_EQ(rgb[2], 0);
}

} // namespace
