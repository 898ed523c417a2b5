/*
 * Checks the group of hue, saturation, brightness, contrast and gamma sliders against a simulated
 * camera and then against a network camera's parameters. A test opens the dialog on a
 * CameraContext, moves sliders and compares the value on the camera, the slider and its text. The
 * parallel arrays of ids, ranges, values and texts share one index, 0 for hue to 4 for gamma, so
 * they must be reordered together. Replacing dialog with a new one makes the group read the camera
 * afresh.
 */
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_hsb_ntv_dlg.h"
#include "sdk/camera/net_camera.h"
#include "sdk/camera/sim_camera.h"
#include "video_device_group_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

constexpr int kSliders[5] = {1388, 1227, 1389, 1223, 1217};
constexpr int kTexts[5] = {1391, 1211, 1393, 1208, 1203};

// dialog is declared last and so destroyed first, while the camera and context it was opened on
// still exist.
class ColorGroupTest : public ::testing::Test {
protected:
    void Open(int colorMode) {
        context.sourceKind = 1;
        context.camera = &camera;
        context.colorMode = colorMode;
        dialog = MakeCameraDialog(CameraDialog::HsbNtv, context);
    }
    QSlider* Slider(int i) { return qobject_cast<QSlider*>(dialog->Control(kSliders[i])); }
    QString Text(int i) { return qobject_cast<QLabel*>(dialog->Control(kTexts[i]))->text(); }
    std::array<int, 5> CameraValues() {
        std::array<int, 5> v{};
        camera.picture().GetHue(&v[0]);
        camera.picture().GetSaturation(&v[1]);
        camera.picture().GetBrightness(&v[2]);
        camera.picture().GetContrast(&v[3]);
        camera.picture().GetGamma(&v[4]);
        return v;
    }

    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    CameraContext context;
    std::unique_ptr<CCameraBaseDlg> dialog;
};

TEST_F(ColorGroupTest, ColourCameraReadsMovesAndDefaults) {
    // Written before Open, so the dialog has to pick them up by reading the camera.
    camera.picture().PutHue(-20);
    camera.picture().PutGamma(150);
    Open(1);
    const int ranges[5][2] = {{-180, 180}, {0, 255}, {-64, 64}, {-100, 100}, {20, 180}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Slider(i)->isEnabled()) << i;
        EXPECT_EQ(Slider(i)->minimum(), ranges[i][0]) << i;
        EXPECT_EQ(Slider(i)->maximum(), ranges[i][1]) << i;
    }
    EXPECT_EQ(Slider(0)->value(), -20);
    EXPECT_EQ(Text(0), "-20");
    // Gamma is counted in hundredths, so 150 reads 1.50.
    EXPECT_EQ(Text(4), "1.50");

    // A slider signals only a real change; the gamma of 100 reaches the camera because the slider
    // stood at 150 before.
    const int moved[5] = {45, 200, -10, 30, 100};
    for (int i = 0; i < 5; ++i)
        Slider(i)->setValue(moved[i]);
    EXPECT_EQ(CameraValues(), (std::array<int, 5>{45, 200, -10, 30, 100}));
    const char* texts[5] = {"45", "200", "-10", "30", "1.00"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Text(i), QString::fromLatin1(texts[i])) << i;

    qobject_cast<QPushButton*>(dialog->Control(1024))->click();
    EXPECT_EQ(CameraValues(), (std::array<int, 5>{0, 128, 0, 0, 100}));
    const char* neutral[5] = {"0", "128", "0", "0", "1.00"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Text(i), QString::fromLatin1(neutral[i])) << i;
}

TEST_F(ColorGroupTest, MonochromeCameraKeepsHueSaturationBrightnessNeutral) {
    camera.picture().PutHue(30);
    camera.picture().PutSaturation(50);
    camera.picture().PutContrast(-40);
    Open(0);
    const bool enabled[5] = {false, false, false, true, true};
    // The camera holds hue 30 and saturation 50, yet the disabled rows show the neutral 0 and 128;
    // contrast still shows the camera's -40.
    const char* texts[5] = {"0", "128", "0", "-40", "1.00"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Slider(i)->isEnabled(), enabled[i]) << i;
        EXPECT_EQ(Text(i), QString::fromLatin1(texts[i])) << i;
    }
    qobject_cast<QPushButton*>(dialog->Control(1024))->click();
    EXPECT_EQ(CameraValues(), (std::array<int, 5>{30, 50, 0, 0, 100})) << "hue and saturation stay unwritten";
}

TEST_F(ColorGroupTest, WithoutCameraShowsNeutralValues) {
    Open(1);
    context.sourceKind = 0;
    context.camera = nullptr;
    dialog->OnCameraUpdate();
    EXPECT_FALSE(dialog->Control(1024)->isEnabled());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Slider(i)->isEnabled()) << i;
    // Called directly because the button is disabled and a click would do nothing. It must cope
    // with the null camera and still show the neutral values.
    static_cast<CCameraHSBNtvDlg*>(dialog.get())->OnDefaults();
    EXPECT_EQ(Text(1), "128");
    EXPECT_EQ(Text(4), "1.00");
    EXPECT_EQ(CCameraHSBNtvDlg::ValueText(ColorQuantity::Gamma, 100), "1.00");
    EXPECT_EQ(CCameraHSBNtvDlg::ValueText(ColorQuantity::Gamma, 20), "0.20");
    EXPECT_EQ(CCameraHSBNtvDlg::ValueText(ColorQuantity::Hue, -180), "-180");
}

} // namespace

namespace {

// Network cameras: contrast 6, hue 7, saturation 8, brightness 9, gamma 10 through the parameters,
// with the device record's ranges and defaults.
class NetworkColorGroupTest : public VideoDeviceGroupTest {
protected:
    QSlider* Slider(int i) { return Control<QSlider>(kSliders[i]); }
    QString Text(int i) { return Control<QLabel>(kTexts[i])->text(); }
    int Param(int id) {
        // -1000 lies outside all five ranges, so a read that stores nothing cannot pass; -1 would
        // be a legal hue.
        int value = -1000;
        Orvipan_get_Para(context.network, id, &value);
        return value;
    }
};

constexpr int kParams[5] = {NetParam::Hue, NetParam::Saturation, NetParam::Brightness, NetParam::Contrast,
                            NetParam::Gamma};

TEST_F(NetworkColorGroupTest, ParametersMoveNoticesAndDefaults) {
    OpenKind("sim:net-check", 2, 0, 1, CameraDialog::HsbNtv);
    const int ranges[5][2] = {{-180, 180}, {0, 255}, {-64, 64}, {-100, 100}, {20, 180}};
    const int moved[5] = {45, 200, -10, 30, 150};
    const char* texts[5] = {"45", "200", "-10", "30", "1.50"};
    EXPECT_EQ(Text(4), "1.00");
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Slider(i)->isEnabled()) << i;
        EXPECT_EQ(Slider(i)->minimum(), ranges[i][0]) << i;
        EXPECT_EQ(Slider(i)->maximum(), ranges[i][1]) << i;
        Slider(i)->setValue(moved[i]);
        EXPECT_EQ(Param(kParams[i]), moved[i]) << i;
        EXPECT_EQ(Text(i), texts[i]) << i;
    }
    // A notice moves the slider, unless the user is dragging it; the release shows the camera's value.
    dialog->OnNetParam(NetParam::Hue, -90);
    EXPECT_EQ(Slider(0)->value(), -90);
    EXPECT_EQ(Text(0), "-90");
    Slider(0)->setSliderDown(true);
    // Moving the held slider still writes -89 to the camera, while the notice of 60 is dropped.
    // The notice does not change the camera's own parameter, so the slider stays at -89 on
    // release, and only a notice after the release moves it to 60.
    Slider(0)->setValue(-89);
    dialog->OnNetParam(NetParam::Hue, 60);
    EXPECT_EQ(Slider(0)->value(), -89);
    Slider(0)->setSliderDown(false);
    EXPECT_EQ(Slider(0)->value(), -89);
    EXPECT_EQ(Param(NetParam::Hue), -89);
    dialog->OnNetParam(NetParam::Hue, 60);
    EXPECT_EQ(Slider(0)->value(), 60);

    qobject_cast<QPushButton*>(dialog->Control(1024))->click();
    const int defaults[5] = {0, 128, 0, 0, 100};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Param(kParams[i]), defaults[i]) << i;
        EXPECT_EQ(Slider(i)->value(), defaults[i]) << i;
    }
}

// A monochrome network camera shows the record's defaults of hue, saturation and brightness and
// leaves them alone.
TEST_F(NetworkColorGroupTest, MonochromeShowsRecordDefaults) {
    OpenKind("sim:net-check", 2, 0, 1, CameraDialog::HsbNtv);
    // Puts a non-default hue on the camera while the row is still enabled, so that showing 0 later
    // proves the text is not the camera's value.
    Slider(0)->setValue(70);
    context.colorMode = 0;
    dialog = MakeCameraDialog(CameraDialog::HsbNtv, context);
    const std::vector<bool> enabled = {false, false, false, true, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Slider(i)->isEnabled(), enabled[std::size_t(i)]) << i;
    EXPECT_EQ(Text(0), "0");
    EXPECT_EQ(Text(1), "128");
    // A disabled slider still accepts setValue and signals the change, so the dialog itself has to
    // hold back the write; hue stays at 70.
    Slider(0)->setValue(20);
    EXPECT_EQ(Param(NetParam::Hue), 70);
}

} // namespace
