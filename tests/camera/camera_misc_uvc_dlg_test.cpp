// The miscellaneous groups of video devices and network cameras: which sliders each camera offers,
// what a move writes (the nxp chip's dragging id, the network parameters), Defaults and the
// negative picture.
#include "sdk/camera/bridge_chip.h"
#include "sdk/camera/net_camera.h"
#include "sdk/camera/sim_bridge_chip.h"
#include "sdk/capture/frame_source.h"
#include "sdk/capture/vcore_playback.h"
#include "video_device_group_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// MiscUvcNet and MiscFbs share the sharpness, denoise and Defaults ids, so both sets of tests use
// the same numbers; kNegative exists in MiscUvcNet alone.
constexpr int kSharpness = 1233, kSharpnessText = 1235, kDenoise = 1238, kDenoiseText = 1241;
constexpr int kNegative = 1351, kDefaults = 1352;

class MiscGroupTest : public VideoDeviceGroupTest {
protected:
    QSlider* Slider(int id) { return Control<QSlider>(id); }
    QString Text(int id) { return Control<QLabel>(id)->text(); }
    // Goes through the current capture and dereferences the chip pointer unchecked, so call it
    // after opening a device that has a bridge chip.
    BridgeChipProperties& Chip() { return *vcore_frame_source(capture)->BridgeChipProps(); }
    int Param(int id) {
        // Starts at -1 so that a read which leaves the output alone cannot pass for a real value
        // such as 0.
        int value = -1;
        Orvipan_get_Para(context.network, id, &value);
        return value;
    }
};

TEST_F(MiscGroupTest, EachCameraKindOffersItsSlidersAndNegative) {
    struct Case {
        const char* id;
        // chipFlags is a set of bits: 1 for fbs, 2 | 4 = 6 for nxp with its level bit, 8 for sam
        // and 0 for a device without a chip.
        int kind, chipFlags;
        std::vector<bool> enabled; // sharpness, denoise, negative, Defaults
        int sharpnessMax, denoiseMax;
    };
    const Case cases[] = {
        {"sim:uvc", 3, 0, {true, false, true, true}, 7, 0},
        {"sim:uvc-nxp", 3, 2 | 4, {true, true, true, true}, 7, 15},
        // The sam chip has no denoise property of the nxp kind.
        {"sim:uvc-sam", 3, 8, {true, false, true, true}, 7, 0},
        // fbs devices have a group of their own.
        {"sim:uvc-fbs", 3, 1, {false, false, false, false}, 0, 0},
        {"sim:net-uvc",
         2,
         0,
         {true, true, true, true},
         OrvipanCamera::kMaxSharpness,
         OrvipanCamera::kMaxDenoise},
    };
    for (const Case& c : cases) {
        OpenKind(c.id, c.kind, c.chipFlags, 1, CameraDialog::MiscUvcNet);
        EXPECT_EQ(Enabled({kSharpness, kDenoise, kNegative, kDefaults}), c.enabled) << c.id;
        EXPECT_EQ(Slider(kSharpness)->maximum(), c.sharpnessMax) << c.id;
        EXPECT_EQ(Slider(kDenoise)->maximum(), c.denoiseMax) << c.id;
        Reopen();
    }
    // No OpenKind comes after the last Reopen, so this is the group without a camera: all four
    // controls off and the sharpness text at 0.
    dialog = MakeCameraDialog(CameraDialog::MiscUvcNet, context);
    EXPECT_EQ(Enabled({kSharpness, kDenoise, kNegative, kDefaults}), std::vector<bool>(4, false));
    EXPECT_EQ(Text(kSharpnessText), "0");
}

TEST_F(MiscGroupTest, NxpDenoiseDragsWithTheDraggingIdAndSettlesOnRelease) {
    Open("sim:uvc-nxp", 2 | 4, 1, CameraDialog::MiscUvcNet);
    EXPECT_EQ(Slider(kDenoise)->value(), 4);
    // While the slider is held down, each setValue counts as a drag step. Moving from 4 to 9 to 11
    // gives two writes with the Dragging bit, and letting go writes 11 once more under the plain
    // id.
    Slider(kDenoise)->setSliderDown(true);
    Slider(kDenoise)->setValue(9);
    Slider(kDenoise)->setValue(11);
    Slider(kDenoise)->setSliderDown(false);
    const std::vector<std::pair<int, int>> expected = {{NxpProperty::Denoise | NxpProperty::Dragging, 9},
                                                       {NxpProperty::Denoise | NxpProperty::Dragging, 11},
                                                       {NxpProperty::Denoise, 11}};
    // Compares the whole list, so a write made while opening the device, or a repeated or missing
    // one, fails as well.
    EXPECT_EQ(Chip().Writes(), expected);
    EXPECT_EQ(Text(kDenoiseText), "11");

    // Sharpness goes to the driver; Defaults puts both back and clears the negative picture.
    Slider(kSharpness)->setValue(6);
    int value = 0, flags = 0;
    vcore_get_video_controls(capture)->GetVideoAmp(VideoAmpId::Sharpness, &value, &flags);
    EXPECT_EQ(value, 6);
    Control<QCheckBox>(kNegative)->click();
    EXPECT_EQ(vcore_get_negative(capture), 1);
    Control<QPushButton>(kDefaults)->click();
    vcore_get_video_controls(capture)->GetVideoAmp(VideoAmpId::Sharpness, &value, &flags);
    EXPECT_EQ(value, 3);
    // No drag is running, so Defaults uses the plain id. Looking at back() leaves room for other
    // writes before this one.
    EXPECT_EQ(Chip().Writes().back(), (std::pair<int, int>{NxpProperty::Denoise, 4}));
    // The capture library and the check box are checked apart, because Defaults has to keep the
    // two in step.
    EXPECT_EQ(vcore_get_negative(capture), 0);
    EXPECT_FALSE(Control<QCheckBox>(kNegative)->isChecked());
}

TEST_F(MiscGroupTest, SamDenoiseIsNeverWritten) {
    Open("sim:uvc-sam", 8, 1, CameraDialog::MiscUvcNet);
    Slider(kDenoise)->setValue(0);
    // With a maximum of 0 the slider itself has nowhere to go. Defaults is enabled on this chip,
    // so it is the step that must leave denoise out.
    Control<QPushButton>(kDefaults)->click();
    EXPECT_TRUE(Chip().Writes().empty());
}

TEST_F(MiscGroupTest, NetworkParametersWithDragSuppression) {
    OpenKind("sim:net-uvc", 2, 0, 1, CameraDialog::MiscUvcNet);
    EXPECT_EQ(Slider(kSharpness)->value(), OrvipanCamera::kDefaultSharpness);
    Slider(kSharpness)->setValue(80);
    Slider(kDenoise)->setValue(7);
    EXPECT_EQ(Param(NetParam::Sharpness), 80);
    EXPECT_EQ(Param(NetParam::Denoise), 7);

    // Calls the handler by hand with 3 although the parameter was just read back as 7, so the text
    // has to follow the reported value.
    dialog->OnNetParam(NetParam::Denoise, 3);
    EXPECT_EQ(Text(kDenoiseText), "3");
    Slider(kSharpness)->setSliderDown(true);
    Slider(kSharpness)->setValue(81);
    // The report of 20 arrives in mid-drag and must not pull the slider from 81. It went to the
    // dialog and not to the camera, which is why the release settles on 81.
    dialog->OnNetParam(NetParam::Sharpness, 20);
    EXPECT_EQ(Slider(kSharpness)->value(), 81) << "held by the user";
    Slider(kSharpness)->setSliderDown(false);
    EXPECT_EQ(Text(kSharpnessText), "81") << "the camera's value after the release";

    Control<QCheckBox>(kNegative)->click();
    int negative = 0;
    // For a network camera the negative picture lives in the camera's own picture settings, so it
    // is read there and not from the capture.
    context.network->camera().picture().GetNegative(&negative);
    EXPECT_EQ(negative, 1);
    Control<QPushButton>(kDefaults)->click();
    EXPECT_EQ(Param(NetParam::Sharpness), OrvipanCamera::kDefaultSharpness);
    EXPECT_EQ(Param(NetParam::Denoise), OrvipanCamera::kDefaultDenoise);
    context.network->camera().picture().GetNegative(&negative);
    EXPECT_EQ(negative, 0);
}

TEST_F(MiscGroupTest, FbsGroupOnTheChipScale) {
    // Before the first read: sharpness 3, denoise 5 on 0..7.
    dialog = MakeCameraDialog(CameraDialog::MiscFbs, context);
    EXPECT_EQ(Slider(kSharpness)->value(), 3);
    EXPECT_EQ(Slider(kDenoise)->value(), 5);
    EXPECT_EQ(Slider(kDenoise)->maximum(), 7);
    EXPECT_EQ(Enabled({kSharpness, kDenoise, kDefaults}), std::vector<bool>(3, false));
    // Control gives null for an id that the group does not have.
    EXPECT_EQ(dialog->Control(kNegative), nullptr);

    Open("sim:uvc-fbs", 1, 1, CameraDialog::MiscFbs);
    EXPECT_EQ(Enabled({kSharpness, kDenoise, kDefaults}), std::vector<bool>(3, true));
    Slider(kSharpness)->setValue(6);
    Slider(kDenoise)->setValue(1);
    int value = 0;
    vcore_get_fbs(capture, FbsProperty::Sharpness, &value);
    EXPECT_EQ(value, 6);
    vcore_get_fbs(capture, FbsProperty::Denoise, &value);
    EXPECT_EQ(value, 1);
    // A second dialog on the same context has to read the device again: showing 6, and not the
    // initial 3, proves that the value was stored there.
    dialog = MakeCameraDialog(CameraDialog::MiscFbs, context);
    EXPECT_EQ(Slider(kSharpness)->value(), 6);
    Control<QPushButton>(kDefaults)->click();
    // Defaults takes denoise from 1 to 5 and sharpness from 6 to 3, the same values the group
    // shows before its first read.
    vcore_get_fbs(capture, FbsProperty::Denoise, &value);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(Text(kSharpnessText), "3");
}

} // namespace
