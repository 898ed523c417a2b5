/*
 * Checks the native exposure group on a simulated camera: slider scales, texts, Defaults, which
 * controls auto exposure locks, and the width of the time button. The tests move a control and
 * then read the value back from the camera as well as from the labels, so a control that changed
 * only its own display would fail. The fixture builds the dialog over a context that points at its
 * camera, and a test may change that context and call OnCameraUpdate to have the dialog look
 * again.
 */
#include "camera/exposure_scale.h"
#include "camera/ui/camera_dialogs.h"
#include "sdk/camera/sim_camera.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

class ExposureGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        context.sourceKind = 1;
        context.camera = &camera;
        dialog = MakeCameraDialog(CameraDialog::ExposureNtv, context);
    }
    template <class T> T* Control(int id) { return qobject_cast<T*>(dialog->Control(id)); }
    // Asks the camera and not the dialog, so it proves that a slider move got through.
    unsigned Exposure() {
        unsigned us = 0;
        camera.exposure().GetExposureTime(&us);
        return us;
    }

    // Declared before the dialog, so the camera is still there while the dialog is destroyed.
    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    CameraContext context;
    std::unique_ptr<CCameraBaseDlg> dialog;
};

TEST_F(ExposureGroupTest, SliderScaleAndTexts) {
    unsigned minUs = 0, maxUs = 0, defUs = 0;
    camera.exposure().GetExposureRange(&minUs, &maxUs, &defUs);
    auto* slider = Control<QSlider>(1137);
    EXPECT_EQ(slider->minimum(), int(ExposureSlider(minUs, maxUs).minimum));
    // The top of the slider is the longest exposure in milliseconds, but positions in between
    // aren't milliseconds, as the moves below show.
    EXPECT_EQ(slider->maximum(), int(maxUs / 1000));
    EXPECT_EQ(Control<QPushButton>(1144)->text(), FormatExposureCompact(Exposure()));
    EXPECT_EQ(Control<QSlider>(1132)->minimum(), 16);
    EXPECT_EQ(Control<QSlider>(1132)->maximum(), 220);

    struct Move {
        int position;
        unsigned exposure;
        const char* text;
    };
    // The scale isn't linear: position 30000 is half of the way to 60000, yet gives 7500 ms, an
    // eighth of the maximum. This leaves more of the travel for short exposures.
    const Move moves[] = {
        {slider->maximum(), maxUs, "60000ms"},
        {slider->minimum(), minUs, "0.1ms"},
        {30000, SliderToExposure(30000, minUs, maxUs), "7500ms"},
    };
    for (const Move& m : moves) {
        slider->setValue(m.position);
        EXPECT_EQ(Exposure(), m.exposure) << m.position;
        EXPECT_EQ(Control<QPushButton>(1144)->text(), QString::fromLatin1(m.text)) << m.position;
    }

    Control<QSlider>(1142)->setValue(250);
    int gain = 0;
    camera.exposure().GetGain(&gain);
    EXPECT_EQ(gain, 250);
    EXPECT_EQ(Control<QLabel>(1157)->text(), "250%");
    Control<QSlider>(1132)->setValue(90);
    EXPECT_EQ(Control<QLabel>(1139)->text(), "90");

    // Exposure, gain and target have all been moved off their defaults by now, so each check below
    // can fail if Defaults leaves one out.
    Control<QPushButton>(1316)->click();
    EXPECT_EQ(Exposure(), defUs);
    EXPECT_EQ(Control<QPushButton>(1144)->text(), FormatExposureCompact(defUs));
    EXPECT_EQ(Control<QLabel>(1157)->text(), "100%");
    EXPECT_EQ(Control<QLabel>(1139)->text(), "120");
    int target = 0;
    camera.exposure().GetExposureTarget(&target);
    EXPECT_EQ(target, 120);
}

TEST_F(ExposureGroupTest, AutoExposurePolicyFreesExposureOrGain) {
    struct Case {
        int policy;
        bool exposureFree, gainFree;
    };
    // Policy 0 leaves the gain to the user and policy 2 the exposure. Policies 1 and 3 lock both
    // while auto exposure is on.
    const Case cases[] = {{0, false, true}, {1, false, false}, {2, true, false}, {3, false, false}};
    auto* box = Control<QCheckBox>(1129);
    for (const Case& c : cases) {
        camera.PutOption(CameraOption::AutoExposurePolicy, c.policy);
        // The box is brought to off first, so the next click always switches auto exposure on
        // under the policy just set.
        if (box->isChecked()) // the simulated camera starts with auto exposure on
            box->click();
        box->click();
        int on = 0;
        camera.exposure().GetAutoExposure(&on);
        EXPECT_EQ(on, 1);
        EXPECT_TRUE(Control<QSlider>(1132)->isEnabled()) << "the target follows auto exposure";
        EXPECT_EQ(Control<QSlider>(1137)->isEnabled(), c.exposureFree) << c.policy;
        EXPECT_EQ(Control<QPushButton>(1144)->isEnabled(), c.exposureFree) << c.policy;
        EXPECT_EQ(Control<QSlider>(1142)->isEnabled(), c.gainFree) << c.policy;
        // With auto exposure off the policy no longer matters: both sliders are free and the
        // target is locked.
        box->click();
        EXPECT_TRUE(Control<QSlider>(1137)->isEnabled());
        EXPECT_TRUE(Control<QSlider>(1142)->isEnabled());
        EXPECT_FALSE(Control<QSlider>(1132)->isEnabled());
    }
}

TEST_F(ExposureGroupTest, WithoutCameraEverythingIsDisabled) {
    context.sourceKind = 0;
    context.camera = nullptr;
    // The context was changed after the dialog was built, so the dialog has to be told to read it
    // again.
    dialog->OnCameraUpdate();
    for (int id : {1129, 1132, 1137, 1142, 1144, 1316})
        EXPECT_FALSE(dialog->Control(id)->isEnabled()) << id;
    Control<QPushButton>(1316)->click(); // nothing to do, nothing breaks
}

TEST_F(ExposureGroupTest, TimeButtonFitsTheLongestText) {
    unsigned minUs = 0, maxUs = 0, defUs = 0;
    camera.exposure().GetExposureRange(&minUs, &maxUs, &defUs);
    QWidget* button = dialog->Control(1144);
    // Measured with the button's own font, so the check holds whatever font the platform supplies.
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(FormatExposureLong(maxUs)));
    // QRect::right() is left + width - 1, so a wider button has to grow to the left to keep this
    // value.
    EXPECT_EQ(button->geometry().right(), 211) << "the right edge stays where the layout put it";
}

} // namespace
