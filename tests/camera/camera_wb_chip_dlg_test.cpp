// The white-balance groups of video devices behind a bridge chip: the chip's gain properties (the
// nxp chip's packed value and its dragging id), the mode radios, the one push of each chip and
// Defaults.
#include "camera/ui/camera_wb_chip_dlg.h"
#include "sdk/camera/bridge_chip.h"
#include "sdk/camera/sim_bridge_chip.h"
#include "sdk/capture/frame_source.h"
#include "sdk/capture/vcore_playback.h"
#include "video_device_group_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Control ids of the chip dialogs. The green slider exists in the sam dialog but not in the one
// shared by fbs and nxp.
constexpr int kRed = 1451, kGreen = 1452, kBlue = 1453, kRedText = 1454;
constexpr int kOnePush = 1158, kDefaults = 1460, kGlobalAuto = 1162, kManual = 1461, kRoi = 1463;

class ChipWhiteBalanceTest : public VideoDeviceGroupTest {
protected:
    QSlider* Slider(int id) { return Control<QSlider>(id); }
    // Needs an open device with a bridge chip, as the pointer is dereferenced unchecked.
    BridgeChipProperties& Chip() { return *vcore_frame_source(capture)->BridgeChipProps(); }
    // A failed read leaves -1, which is no value these tests expect.
    int Property(int id) {
        int value = -1;
        Chip().Get(id, &value);
        return value;
    }
};

TEST_F(ChipWhiteBalanceTest, NxpGainsTravelPackedAndUnderTheDraggingIdWhileDragged) {
    Open("sim:uvc-nxp", 2 | 4, 1, CameraDialog::WbFbsNxp);
    EXPECT_EQ(dialog->Control(kGreen), nullptr) << "no green gain";
    // The chip starts in its global automatic mode: gains follow the chip.
    EXPECT_TRUE(Control<QRadioButton>(kGlobalAuto)->isChecked());
    EXPECT_EQ(Enabled({kRed, kBlue, kOnePush, kDefaults}), (std::vector<bool>{false, false, false, true}));
    // Gains run from 0x10 to 0xF0, so each fits in one byte and two can share a packed value.
    EXPECT_EQ(Slider(kRed)->minimum(), 0x10);
    EXPECT_EQ(Slider(kBlue)->maximum(), 0xF0);
    EXPECT_EQ(Slider(kRed)->value(), 0x40);

    Control<QRadioButton>(kManual)->click();
    EXPECT_EQ(Property(NxpProperty::WbMode), 0);
    EXPECT_EQ(Enabled({kRed, kBlue, kOnePush}), (std::vector<bool>{true, true, false}));
    // Marks where the drags begin, so that earlier writes stay out of the comparison.
    const std::size_t before = Chip().Writes().size();
    // Pressing, moving and releasing imitates a drag. The move is written under the dragging id,
    // and the release repeats the same value under the plain one.
    Slider(kRed)->setSliderDown(true);
    Slider(kRed)->setValue(0x30);
    Slider(kRed)->setSliderDown(false);
    Slider(kBlue)->setSliderDown(true);
    Slider(kBlue)->setValue(0x50);
    Slider(kBlue)->setSliderDown(false);
    const std::vector<std::pair<int, int>> all = Chip().Writes();
    const std::vector<std::pair<int, int>> writes(all.begin() + std::ptrdiff_t(before), all.end());
    const int dragging = NxpProperty::WbGains | NxpProperty::Dragging;
    // The spelled-out number pins the combined id, so a change to either constant stops the test
    // here.
    ASSERT_EQ(dragging, int(0x8000000Eu));
    // Blue sits in the high byte and red in the low one. Moving red to 0x30 with blue still at
    // 0x40 gives 0x4030; moving blue to 0x50 then gives 0x5030. Each write carries both gains, so
    // the slider not being dragged must keep its value.
    const std::vector<std::pair<int, int>> expected = {{dragging, 0x4030},
                                                       {NxpProperty::WbGains, 0x4030},
                                                       {dragging, 0x5030},
                                                       {NxpProperty::WbGains, 0x5030}};
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(Property(NxpProperty::WbGains), 0x5030);

    // ROI: sliders off, White Balance starts a one push with mode 2 again.
    Control<QRadioButton>(kRoi)->click();
    EXPECT_EQ(Enabled({kRed, kBlue, kOnePush}), (std::vector<bool>{false, false, true}));
    Control<QPushButton>(kOnePush)->click();
    // Looks at the last write, because writing the same mode twice would not show in the property.
    EXPECT_EQ(Chip().Writes().back(), (std::pair<int, int>{NxpProperty::WbMode, 2}));
    Control<QPushButton>(kDefaults)->click();
    // Both gains return to 0x40, which the label shows in decimal as 64.
    EXPECT_EQ(Property(NxpProperty::WbGains), 0x4040);
    EXPECT_EQ(Control<QLabel>(kRedText)->text(), "64");
}

TEST_F(ChipWhiteBalanceTest, FbsAndSamGainsModesAndOnePush) {
    struct Case {
        const char* id;
        int chipFlags;
        CameraDialog dialog;
        int redProperty, blueProperty, modeProperty, onePushMode, redDefault, maximum;
    };
    // The two chips differ in property ids, gain range and defaults, and also in the mode that
    // starts a one push: 2 for fbs, 3 for sam.
    const Case cases[] = {
        {"sim:uvc-fbs", 1, CameraDialog::WbFbsNxp, FbsProperty::WbRed, FbsProperty::WbBlue,
         FbsProperty::WbMode, 2, 18, 63},
        {"sim:uvc-sam", 8, CameraDialog::WbSam, SamProperty::WbRed, SamProperty::WbBlue, SamProperty::WbMode,
         3, 128, 255},
    };
    for (const Case& c : cases) {
        Open(c.id, c.chipFlags, 1, c.dialog);
        EXPECT_EQ(Slider(kRed)->maximum(), c.maximum) << c.id;
        Control<QRadioButton>(kManual)->click();
        Slider(kRed)->setValue(7);
        Slider(kBlue)->setValue(9);
        EXPECT_EQ(Property(c.redProperty), 7) << c.id;
        EXPECT_EQ(Property(c.blueProperty), 9) << c.id;
        Control<QPushButton>(kOnePush)->click(); // only in ROI mode
        // The button is disabled in manual mode, and Qt ignores click() on a disabled button, so
        // the mode stays 0.
        EXPECT_EQ(Property(c.modeProperty), 0) << c.id;
        Control<QRadioButton>(kRoi)->click();
        Control<QPushButton>(kOnePush)->click();
        EXPECT_EQ(Property(c.modeProperty), c.onePushMode) << c.id;
        Control<QPushButton>(kDefaults)->click();
        EXPECT_EQ(Property(c.redProperty), c.redDefault) << c.id;
        // Comes before the next Open, including the one after the loop.
        Reopen();
    }
    // The sam chip's green gain; a chip of the other group leaves every control off.
    Open("sim:uvc-sam", 8, 1, CameraDialog::WbSam);
    EXPECT_EQ(Slider(kGreen)->value(), 64);
    Reopen();
    Open("sim:uvc-sam", 8, 1, CameraDialog::WbFbsNxp);
    // The device is a sam chip but the dialog serves fbs and nxp, so even Defaults is off.
    EXPECT_EQ(Enabled({kRed, kBlue, kGlobalAuto, kManual, kRoi, kOnePush, kDefaults}),
              std::vector<bool>(7, false));
}

TEST_F(ChipWhiteBalanceTest, AutomaticModesFollowTheChipsGains) {
    Open("sim:uvc-fbs", 1, 1, CameraDialog::WbFbsNxp);
    // Changes the chip behind the dialog's back, as its automatic mode would. The slider follows
    // once Poll has read the gains; the cast holds because this dialog id makes a chip group.
    Chip().Put(FbsProperty::WbRed, 40);
    static_cast<CCameraWBChipGroup*>(dialog.get())->Poll();
    EXPECT_EQ(Slider(kRed)->value(), 40);
}

} // namespace
