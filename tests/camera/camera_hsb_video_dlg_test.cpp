#include "sdk/camera/bridge_chip.h"
#include "sdk/camera/net_camera.h"
#include "sdk/camera/video_device_controls.h"
#include "video_device_group_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// Hue, saturation, brightness, contrast, gamma.
constexpr int kSliders[5] = {1388, 1227, 1389, 1223, 1217};
constexpr int kTexts[5] = {1391, 1211, 1393, 1208, 1203};
constexpr int kAmpIds[5] = {VideoAmpId::Hue, VideoAmpId::Saturation, VideoAmpId::Brightness,
                            VideoAmpId::Contrast, VideoAmpId::Gamma};
constexpr int kDefaults = 1024;

class VideoColorGroupTest : public VideoDeviceGroupTest {
protected:
    QSlider* Slider(int id) { return qobject_cast<QSlider*>(dialog->Control(id)); }
    QString Text(int id) { return qobject_cast<QLabel*>(dialog->Control(id))->text(); }
    int Amp(int id) {
        int value = 0, flags = 0;
        vcore_get_video_controls(capture)->GetVideoAmp(id, &value, &flags);
        return value;
    }
    int Fbs(int id) {
        int value = -1;
        vcore_get_fbs(capture, id, &value);
        return value;
    }
};

// Which of hue, saturation, brightness, contrast, gamma and Defaults are enabled, and what the five
// texts show right after the camera is read.
TEST_F(VideoColorGroupTest, UvcGroupEnableRulesAndShownValues) {
    const std::initializer_list<int> ids = {1388, 1227, 1389, 1223, 1217, kDefaults};
    struct Case {
        const char* id;
        int chipFlags, colorMode;
        std::vector<bool> enabled;
        std::vector<QString> texts;
    };
    const Case cases[] = {
        {"sim:uvc", 0, 1, {true, true, true, true, true, true}, {"0", "128", "0", "0", "100"}},
        // A monochrome camera shows the neutral hue, saturation and brightness and keeps them.
        {"sim:uvc", 0, 0, {false, false, false, true, true, true}, {"0", "128", "0", "0", "100"}},
        // The nxp chip never offers hue and brightness.
        {"sim:uvc-nxp", 2 | 4, 1, {false, true, false, true, true, true}, {"0", "128", "0", "0", "100"}},
        {"sim:uvc-sam", 8, 1, {true, true, true, true, true, true}, {"0", "128", "0", "0", "100"}},
        // fbs cameras have a group of their own.
        {"sim:uvc-fbs", 1, 1, {false, false, false, false, false, false}, {"0", "128", "0", "0", "100"}},
    };
    for (const Case& c : cases) {
        Open(c.id, c.chipFlags, c.colorMode, CameraDialog::HsbUvc);
        EXPECT_EQ(Enabled(ids), c.enabled) << c.id << " colour " << c.colorMode;
        std::vector<QString> texts;
        for (int id : kTexts)
            texts.push_back(Text(id));
        EXPECT_EQ(texts, c.texts) << c.id << " colour " << c.colorMode;
        Reopen();
    }
    context = CameraContext{};
    dialog = MakeCameraDialog(CameraDialog::HsbUvc, context);
    EXPECT_EQ(Enabled(ids), std::vector<bool>(6, false));
}

// Moves reach the driver controls; the ranges are the driver's; Defaults writes the driver's
// defaults; gamma counts plainly (100, not 1.00).
TEST_F(VideoColorGroupTest, UvcGroupMovesAndDefaults) {
    Open("sim:uvc", 0, 1, CameraDialog::HsbUvc);
    const int ranges[5][2] = {{-180, 180}, {0, 255}, {-64, 64}, {-100, 100}, {20, 180}};
    const int moved[5] = {-45, 200, 12, -30, 150};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Slider(kSliders[i])->minimum(), ranges[i][0]) << i;
        EXPECT_EQ(Slider(kSliders[i])->maximum(), ranges[i][1]) << i;
        Slider(kSliders[i])->setValue(moved[i]);
        EXPECT_EQ(Amp(kAmpIds[i]), moved[i]) << i;
        EXPECT_EQ(Text(kTexts[i]), QString::number(moved[i])) << i;
    }
    // A fresh group reads the values back.
    dialog = MakeCameraDialog(CameraDialog::HsbUvc, context);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Slider(kSliders[i])->value(), moved[i]) << i;
    qobject_cast<QPushButton*>(dialog->Control(kDefaults))->click();
    const int defaults[5] = {0, 128, 0, 0, 100};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Amp(kAmpIds[i]), defaults[i]) << i;
        EXPECT_EQ(Slider(kSliders[i])->value(), defaults[i]) << i;
    }
    EXPECT_EQ(Text(1203), "100");
}

// A monochrome camera's Defaults leaves hue, saturation and brightness as they were on the device.
TEST_F(VideoColorGroupTest, MonochromeDefaultsWriteContrastAndGammaOnly) {
    Open("sim:uvc", 0, 1, CameraDialog::HsbUvc);
    Slider(1388)->setValue(30);
    Slider(1223)->setValue(30);
    context.colorMode = 0;
    dialog = MakeCameraDialog(CameraDialog::HsbUvc, context);
    qobject_cast<QPushButton*>(dialog->Control(kDefaults))->click();
    EXPECT_EQ(Amp(VideoAmpId::Hue), 30);
    EXPECT_EQ(Amp(VideoAmpId::Contrast), 0);
    EXPECT_EQ(Text(1391), "0");
}

// The fbs group: saturation, contrast and gamma on the chip's scales, through its properties.
TEST_F(VideoColorGroupTest, FbsGroupReadsMovesAndDefaults) {
    struct Row {
        int slider, text, property, maximum, moved;
    };
    const Row rows[] = {{1227, 1211, FbsProperty::Saturation, 15, 11},
                        {1223, 1208, FbsProperty::Contrast, 15, 3},
                        {1217, 1203, FbsProperty::Gamma, 63, 50}};
    Open("sim:uvc-fbs", 1, 1, CameraDialog::HsbFbs);
    EXPECT_EQ(dialog->Control(1388), nullptr) << "no hue row";
    EXPECT_TRUE(dialog->Control(kDefaults)->isEnabled());
    for (const Row& r : rows) {
        EXPECT_TRUE(Slider(r.slider)->isEnabled()) << r.property;
        EXPECT_EQ(Slider(r.slider)->minimum(), 0) << r.property;
        EXPECT_EQ(Slider(r.slider)->maximum(), r.maximum) << r.property;
        Slider(r.slider)->setValue(r.moved);
        EXPECT_EQ(Fbs(r.property), r.moved) << r.property;
        EXPECT_EQ(Text(r.text), QString::number(r.moved)) << r.property;
    }
    dialog = MakeCameraDialog(CameraDialog::HsbFbs, context);
    for (const Row& r : rows)
        EXPECT_EQ(Slider(r.slider)->value(), r.moved) << r.property;
    qobject_cast<QPushButton*>(dialog->Control(kDefaults))->click();
    EXPECT_EQ(Fbs(FbsProperty::Saturation), 8);
    EXPECT_EQ(Fbs(FbsProperty::Contrast), 8);
    EXPECT_EQ(Fbs(FbsProperty::Gamma), 32);
    EXPECT_EQ(Text(1203), "32");
    // Any other camera leaves the fbs group disabled.
    Reopen();
    Open("sim:uvc", 0, 1, CameraDialog::HsbFbs);
    EXPECT_EQ(Enabled({1227, 1223, 1217, kDefaults}), std::vector<bool>(4, false));
}

// A network camera that carries UVC: the parameters 6 to 10 with the record's ranges, plain gamma
// text, notices ignored while dragging, and Defaults writing the record's defaults. A network camera
// without UVC is not this group's.
TEST_F(VideoColorGroupTest, NetworkUvcCameraThroughParameters) {
    const int params[5] = {NetParam::Hue, NetParam::Saturation, NetParam::Brightness, NetParam::Contrast,
                           NetParam::Gamma};
    auto param = [this](int id) {
        int value = -1000;
        Orvipan_get_Para(context.network, id, &value);
        return value;
    };
    OpenKind("sim:net-uvc", 2, 0, 1, CameraDialog::HsbUvc);
    EXPECT_EQ(Text(1203), "100");
    const int moved[5] = {-45, 200, 12, -30, 150};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Slider(kSliders[i])->isEnabled()) << i;
        Slider(kSliders[i])->setValue(moved[i]);
        EXPECT_EQ(param(params[i]), moved[i]) << i;
        EXPECT_EQ(Text(kTexts[i]), QString::number(moved[i])) << i;
    }
    dialog->OnNetParam(NetParam::Gamma, 60);
    EXPECT_EQ(Text(1203), "60");
    Slider(1217)->setSliderDown(true);
    Slider(1217)->setValue(61);
    dialog->OnNetParam(NetParam::Gamma, 90);
    EXPECT_EQ(Slider(1217)->value(), 61) << "held by the user";
    Slider(1217)->setSliderDown(false);
    EXPECT_EQ(Text(1203), "61") << "the camera's value after the release";
    qobject_cast<QPushButton*>(dialog->Control(kDefaults))->click();
    const int defaults[5] = {0, 128, 0, 0, 100};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(param(params[i]), defaults[i]) << i;
    Reopen();
    OpenKind("sim:net-check", 2, 0, 1, CameraDialog::HsbUvc);
    EXPECT_EQ(Enabled({1388, 1227, 1389, 1223, 1217, kDefaults}), std::vector<bool>(6, false));
}

} // namespace
