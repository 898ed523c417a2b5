#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_hsb_ntv_dlg.h"
#include "sdk/camera/sim_camera.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

constexpr int kSliders[5] = {1388, 1227, 1389, 1223, 1217};
constexpr int kTexts[5] = {1391, 1211, 1393, 1208, 1203};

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
        camera.GetHue(&v[0]);
        camera.GetSaturation(&v[1]);
        camera.GetBrightness(&v[2]);
        camera.GetContrast(&v[3]);
        camera.GetGamma(&v[4]);
        return v;
    }

    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    CameraContext context;
    std::unique_ptr<CCameraBaseDlg> dialog;
};

TEST_F(ColorGroupTest, ColourCameraReadsMovesAndDefaults) {
    camera.PutHue(-20);
    camera.PutGamma(150);
    Open(1);
    const int ranges[5][2] = {{-180, 180}, {0, 255}, {-64, 64}, {-100, 100}, {20, 180}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Slider(i)->isEnabled()) << i;
        EXPECT_EQ(Slider(i)->minimum(), ranges[i][0]) << i;
        EXPECT_EQ(Slider(i)->maximum(), ranges[i][1]) << i;
    }
    EXPECT_EQ(Slider(0)->value(), -20);
    EXPECT_EQ(Text(0), "-20");
    EXPECT_EQ(Text(4), "1.50");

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
    camera.PutHue(30);
    camera.PutSaturation(50);
    camera.PutContrast(-40);
    Open(0);
    const bool enabled[5] = {false, false, false, true, true};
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
    static_cast<CCameraHSBNtvDlg*>(dialog.get())->OnDefaults();
    EXPECT_EQ(Text(1), "128");
    EXPECT_EQ(Text(4), "1.00");
    EXPECT_EQ(CCameraHSBNtvDlg::ValueText(ColorQuantity::Gamma, 100), "1.00");
    EXPECT_EQ(CCameraHSBNtvDlg::ValueText(ColorQuantity::Gamma, 20), "0.20");
    EXPECT_EQ(CCameraHSBNtvDlg::ValueText(ColorQuantity::Hue, -180), "-180");
}

} // namespace
