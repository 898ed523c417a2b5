/*
 * Tests how a V4L2 source offers camera properties, using a fake device with chosen controls. A
 * test opens the source, takes its VideoControls and reads or writes properties by id; the source
 * turns these into control values, and the test looks them up in the fake, to which it keeps a
 * shared pointer. Exposure is the property whose unit changes on the way, from powers of two in
 * seconds to 100 microsecond steps.
 */
#include "sdk/capture/v4l2_controls.h"
#include "sdk/capture/v4l2_device.h"
#include "support/fake_v4l2_device.h"

#include <linux/videodev2.h>

#include <gtest/gtest.h>

#include <array>

namespace {

// A recorded UVC camera with the usual driver controls. Automatic exposure is offered as aperture
// priority (menu items 1 and 3), as most UVC cameras do; `autoExposure` false leaves only manual.
std::shared_ptr<FakeV4l2Device> UvcCamera(bool autoExposure = true) {
    FakeV4l2Options camera;
    camera.formats = {{V4L2_PIX_FMT_YUYV, {{640, 480}}}};
    // Each row is the control id, minimum, maximum, step, default and, for a menu, the items on
    // offer. The exposure switch defaults to 3 when automatic exposure is offered, so that camera
    // starts in automatic.
    camera.controls = {
        {V4L2_CID_EXPOSURE_AUTO, autoExposure ? 0 : 1, 3, 1, autoExposure ? 3 : 1,
         autoExposure ? std::vector<int>{1, 3} : std::vector<int>{1}},
        {V4L2_CID_EXPOSURE_ABSOLUTE, 3, 2047, 1, 156, {}},
        {V4L2_CID_EXPOSURE_AUTO_PRIORITY, 0, 1, 1, 0, {}},
        {V4L2_CID_GAIN, 0, 255, 1, 32, {}},
        {V4L2_CID_BRIGHTNESS, -64, 64, 1, 0, {}},
        {V4L2_CID_CONTRAST, 0, 95, 1, 32, {}},
        {V4L2_CID_SATURATION, 0, 128, 1, 64, {}},
        {V4L2_CID_HUE, -2000, 2000, 1, 0, {}},
        {V4L2_CID_GAMMA, 100, 300, 1, 100, {}},
        {V4L2_CID_SHARPNESS, 0, 7, 1, 2, {}},
        {V4L2_CID_BACKLIGHT_COMPENSATION, 0, 2, 1, 1, {}},
        {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 2800, 6500, 10, 4600, {}},
        {V4L2_CID_AUTO_WHITE_BALANCE, 0, 1, 1, 1, {}},
        {V4L2_CID_HFLIP, 0, 1, 1, 0, {}},
        {V4L2_CID_VFLIP, 0, 1, 1, 0, {}},
    };
    return std::make_shared<FakeV4l2Device>(camera);
}

TEST(V4l2ControlsTest, ExposureUnitsAreHundredMicroseconds) {
    // The result is a power of two in seconds, rounded to nearest: 3 units are 0.0003 s, whose
    // log2 is -11.7, giving -12; 2047 units have -2.29 and give -2.
    const std::pair<int, int> toLog2[] = {{10000, 0}, {156, -6}, {313, -5}, {1, -13}, {2047, -2}, {3, -12}};
    for (const auto& [units, log2] : toLog2)
        EXPECT_EQ(ExposureUnitsToLog2(units), log2) << units;
    // The way back rounds too: 2^-5 s is 312.5 units and gives 313, 2^-13 s is 1.22 units and
    // gives 1.
    const std::pair<int, int> toUnits[] = {{0, 10000}, {-5, 313}, {-13, 1}, {2, 40000}};
    for (const auto& [log2, units] : toUnits)
        EXPECT_EQ(Log2ToExposureUnits(log2), units) << log2;
}

// Each property reads its V4L2 control; the capability is 2 (manual) and 3 where an automatic switch
// exists; every other property is missing.
TEST(V4l2ControlsTest, PropertiesMapToTheirControls) {
    auto cam = UvcCamera();
    V4l2Source source(cam, "/dev/video0");
    ASSERT_TRUE(source.Open());
    VideoDeviceControls& c = *source.VideoControls();
    // One property and its expected range; cameraControl tells which of the two sets of calls,
    // camera control or video amp, the id belongs to.
    struct Row {
        bool cameraControl;
        int id;
        VideoControlRange expected;
    };
    // The exposure numbers are the driver's 3, 2047 and 156 units turned into powers of two: -12,
    // -2 and -6. The other rows carry the driver's numbers unchanged.
    const Row rows[] = {
        {true, CameraControlId::Exposure, {-12, -2, 1, -6, 3}},
        {true, CameraControlId::AutoExposurePriority, {0, 1, 1, 0, 2}},
        {false, VideoAmpId::Gain, {0, 255, 1, 32, 2}},
        {false, VideoAmpId::Brightness, {-64, 64, 1, 0, 2}},
        {false, VideoAmpId::Contrast, {0, 95, 1, 32, 2}},
        {false, VideoAmpId::Saturation, {0, 128, 1, 64, 2}},
        {false, VideoAmpId::Hue, {-2000, 2000, 1, 0, 2}},
        {false, VideoAmpId::Gamma, {100, 300, 1, 100, 2}},
        {false, VideoAmpId::Sharpness, {0, 7, 1, 2, 2}},
        {false, VideoAmpId::BacklightCompensation, {0, 2, 1, 1, 2}},
        {false, VideoAmpId::WhiteBalance, {2800, 6500, 10, 4600, 3}},
    };
    for (const Row& row : rows) {
        VideoControlRange r;
        ASSERT_GE(row.cameraControl ? c.CameraControlRange(row.id, &r) : c.VideoAmpRange(row.id, &r), 0)
            << row.id;
        EXPECT_EQ(r.minimum, row.expected.minimum) << row.id;
        EXPECT_EQ(r.maximum, row.expected.maximum) << row.id;
        EXPECT_EQ(r.step, row.expected.step) << row.id;
        EXPECT_EQ(r.defaultValue, row.expected.defaultValue) << row.id;
        EXPECT_EQ(r.capabilities, row.expected.capabilities) << row.id;
    }
    VideoControlRange r;
    for (int missing : {0, 1, 2, 3, 5, 6, 7, 8})
        EXPECT_LT(c.CameraControlRange(missing, &r), 0) << "camera control " << missing;
    EXPECT_LT(c.VideoAmpRange(6, &r), 0) << "colour enable";
    int value = 0, flags = 0;
    EXPECT_LT(c.GetCameraControl(8, &value, &flags), 0);
    EXPECT_LT(c.SetVideoAmp(6, 1, 2), 0);
}

// Writes reach the controls with the values a UVC driver takes: manual exposure switches
// EXPOSURE_AUTO to manual before the absolute time (the driver refuses it otherwise).
TEST(V4l2ControlsTest, WritesGoToTheControls) {
    auto cam = UvcCamera();
    V4l2Source source(cam, "/dev/video0");
    ASSERT_TRUE(source.Open());
    VideoDeviceControls& c = *source.VideoControls();
    int value = 0, flags = 0;
    ASSERT_GE(c.GetCameraControl(CameraControlId::Exposure, &value, &flags), 0);
    EXPECT_EQ(value, -6);
    EXPECT_EQ(flags, VideoControlFlag::Auto);

    // A write and its expected effects: the value in the driver's control, the position of its
    // automatic switch (switchControl 0 means none is checked), and what the property reads
    // afterwards.
    struct Write {
        bool cameraControl;
        int id, value, flags;
        std::uint32_t control;
        int controlValue;
        std::uint32_t switchControl;
        int switchValue;
        int readValue, readFlags;
    };
    // The rows share one camera, so their order matters. Row two asks for automatic exposure with
    // value 0, yet the time stays at the 313 units of row one and only the switch moves. Row three
    // asks for 2^3 s = 80000 units, which is limited to 2047 and reads back as -2. White balance
    // follows the same pattern: 3000 with the automatic flag leaves 5000 in place.
    const Write writes[] = {
        {true, CameraControlId::Exposure, -5, 2, V4L2_CID_EXPOSURE_ABSOLUTE, 313, V4L2_CID_EXPOSURE_AUTO,
         V4L2_EXPOSURE_MANUAL, -5, 2},
        {true, CameraControlId::Exposure, 0, 1, V4L2_CID_EXPOSURE_ABSOLUTE, 313, V4L2_CID_EXPOSURE_AUTO,
         V4L2_EXPOSURE_APERTURE_PRIORITY, -5, 1},
        {true, CameraControlId::Exposure, 3, 2, V4L2_CID_EXPOSURE_ABSOLUTE, 2047, V4L2_CID_EXPOSURE_AUTO,
         V4L2_EXPOSURE_MANUAL, -2, 2},
        {true, CameraControlId::AutoExposurePriority, 1, 2, V4L2_CID_EXPOSURE_AUTO_PRIORITY, 1, 0, 0, 1, 2},
        {false, VideoAmpId::Gain, 100, 2, V4L2_CID_GAIN, 100, 0, 0, 100, 2},
        {false, VideoAmpId::Hue, -300, 2, V4L2_CID_HUE, -300, 0, 0, -300, 2},
        {false, VideoAmpId::WhiteBalance, 5000, 2, V4L2_CID_WHITE_BALANCE_TEMPERATURE, 5000,
         V4L2_CID_AUTO_WHITE_BALANCE, 0, 5000, 2},
        {false, VideoAmpId::WhiteBalance, 3000, 1, V4L2_CID_WHITE_BALANCE_TEMPERATURE, 5000,
         V4L2_CID_AUTO_WHITE_BALANCE, 1, 5000, 1},
    };
    for (const Write& w : writes) {
        const int r = w.cameraControl ? c.SetCameraControl(w.id, w.value, w.flags)
                                      : c.SetVideoAmp(w.id, w.value, w.flags);
        ASSERT_GE(r, 0) << w.id << " " << w.value;
        // The fake is asked directly, so a wrong conversion that cancels out on reading back would
        // still show.
        EXPECT_EQ(cam->ControlValue(w.control), w.controlValue) << w.id << " " << w.value;
        if (w.switchControl) {
            EXPECT_EQ(cam->ControlValue(w.switchControl), w.switchValue) << w.id << " " << w.value;
        }
        ASSERT_GE(w.cameraControl ? c.GetCameraControl(w.id, &value, &flags)
                                  : c.GetVideoAmp(w.id, &value, &flags),
                  0);
        EXPECT_EQ(value, w.readValue) << w.id << " " << w.value;
        EXPECT_EQ(flags, w.readFlags) << w.id << " " << w.value;
    }
    // Unlike the exposure time, a gain above its maximum of 255 is refused, not limited.
    EXPECT_LT(c.SetVideoAmp(VideoAmpId::Gain, 256, 2), 0) << "outside the control's range";

    int bits = -1;
    ASSERT_GE(c.GetFlip(&bits), 0);
    EXPECT_EQ(bits, 0);
    // Only bits in the mask change, the rest keep their state: 0 becomes 1, then setting 2 gives 1
    // + 2 = 3, and clearing 1 leaves 2.
    const std::array<std::array<int, 3>, 3> flips{{{1, 1, 1}, {2, 2, 3}, {0, 1, 2}}}; // bits, mask, result
    for (const auto& [set, mask, result] : flips) {
        ASSERT_GE(c.PutFlip(set, mask), 0);
        ASSERT_GE(c.GetFlip(&bits), 0);
        EXPECT_EQ(bits, result) << set << "/" << mask;
    }
    // The state left is 2: value 1 stands for the horizontal flip, now off, and value 2 for the
    // vertical one, now on.
    EXPECT_EQ(cam->ControlValue(V4L2_CID_HFLIP), 0);
    EXPECT_EQ(cam->ControlValue(V4L2_CID_VFLIP), 1);
}

// A camera whose exposure is manual only has capability 2 and cannot be switched to automatic.
TEST(V4l2ControlsTest, ManualOnlyExposure) {
    auto cam = UvcCamera(false);
    V4l2Source source(cam, "/dev/video0");
    ASSERT_TRUE(source.Open());
    VideoDeviceControls& c = *source.VideoControls();
    VideoControlRange r;
    ASSERT_GE(c.CameraControlRange(CameraControlId::Exposure, &r), 0);
    EXPECT_EQ(r.capabilities, VideoControlFlag::Manual);
    EXPECT_LT(c.SetCameraControl(CameraControlId::Exposure, -6, VideoControlFlag::Auto), 0);
    EXPECT_GE(c.SetCameraControl(CameraControlId::Exposure, -4, VideoControlFlag::Manual), 0);
    // 2^-4 s is 0.0625 s, exactly 625 units.
    EXPECT_EQ(cam->ControlValue(V4L2_CID_EXPOSURE_ABSOLUTE), 625);
}

// A camera without flips or colour controls reports them missing.
TEST(V4l2ControlsTest, CameraWithoutControls) {
    FakeV4l2Options bare;
    bare.formats = {{V4L2_PIX_FMT_YUYV, {{320, 240}}}};
    V4l2Source source(std::make_shared<FakeV4l2Device>(bare), "/dev/video0");
    // The source opens even with no controls, and VideoControls still gives an object; the calls
    // made on it below report the failure themselves.
    ASSERT_TRUE(source.Open());
    VideoDeviceControls& c = *source.VideoControls();
    VideoControlRange r;
    int bits = 0;
    EXPECT_LT(c.CameraControlRange(CameraControlId::Exposure, &r), 0);
    EXPECT_LT(c.VideoAmpRange(VideoAmpId::WhiteBalance, &r), 0);
    EXPECT_LT(c.GetFlip(&bits), 0);
    EXPECT_LT(c.PutFlip(1, 1), 0);
}

} // namespace
