/*
 * Drives a simulated camera through two outer layers, the property sets of three bridge chips and
 * the controls of a video driver, and looks at the sensor to see what arrived. Values go in
 * through Put or a Set call, are turned into the sensor's units, and are read both from the sensor
 * and back through the layer. The layers hold no camera of their own: those built on one Sensor
 * act on the same settings. Refusals show as negative results.
 */
#include "sdk/camera/sim_bridge_chip.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_video_controls.h"

#include <gtest/gtest.h>

namespace {

// A camera with short readers for its settings. The readers drop the result code and start from 0,
// so a call that writes nothing reads as 0.
struct Sensor {
    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    unsigned Exposure() {
        unsigned us = 0;
        camera.exposure().GetExposureTime(&us);
        return us;
    }
    int Gain() {
        int g = 0;
        camera.exposure().GetGain(&g);
        return g;
    }
    int Target() {
        int t = 0;
        camera.exposure().GetExposureTarget(&t);
        return t;
    }
    int Auto() {
        int on = 0;
        camera.exposure().GetAutoExposure(&on);
        return on;
    }
    int HFlip() {
        int on = 0;
        camera.geometry().GetHFlip(&on);
        return on;
    }
    int VFlip() {
        int on = 0;
        camera.geometry().GetVFlip(&on);
        return on;
    }
};

// Each chip's property drives the sensor setting it stands for, in the chip's own unit, and reads it
// back in that unit.
TEST(BridgeChipTest, PropertiesDriveTheSensor) {
    // The order must match the array of readings in the loop below, which is indexed by it.
    enum What { Exposure, Gain, Target, Auto, HFlip, VFlip };
    struct Row {
        BridgeChip chip;
        int id, value;
        What what;
        long long sensorValue;
    };
    // Each row is a chip value and the sensor value it must become. The Fbs rows fix two scales by
    // two points each: gain is 100 + 25 x value (4 gives 200, 63 gives 1675), target is 20 + 10 x
    // value (9 gives 110, 0 gives 20). Exposure in milliseconds is multiplied by 1000; the Sam
    // rows use the sensor's own numbers.
    const Row rows[] = {
        {BridgeChip::Fbs, FbsProperty::ExposureMs, 16, Exposure, 16000},
        {BridgeChip::Fbs, FbsProperty::Gain, 4, Gain, 200},
        {BridgeChip::Fbs, FbsProperty::Gain, 63, Gain, 1675},
        {BridgeChip::Fbs, FbsProperty::Target, 9, Target, 110},
        {BridgeChip::Fbs, FbsProperty::Target, 0, Target, 20},
        {BridgeChip::Fbs, FbsProperty::AutoExposure, 0, Auto, 0},
        {BridgeChip::Fbs, FbsProperty::HFlip, 1, HFlip, 1},
        {BridgeChip::Fbs, FbsProperty::VFlip, 1, VFlip, 1},
        {BridgeChip::Nxp, NxpProperty::ExposureMs, 40, Exposure, 40000},
        {BridgeChip::Nxp, NxpProperty::Target, 150, Target, 150},
        {BridgeChip::Nxp, NxpProperty::AutoExposure, 0, Auto, 0},
        {BridgeChip::Nxp, NxpProperty::HFlip, 1, HFlip, 1},
        {BridgeChip::Nxp, NxpProperty::VFlip, 1, VFlip, 1},
        {BridgeChip::Sam, SamProperty::ExposureUs, 1500, Exposure, 1500},
        {BridgeChip::Sam, SamProperty::Gain, 800, Gain, 800},
        {BridgeChip::Sam, SamProperty::Target, 208, Target, 208},
        {BridgeChip::Sam, SamProperty::AutoExposure, 0, Auto, 0},
        {BridgeChip::Sam, SamProperty::HFlip, 1, HFlip, 1},
        {BridgeChip::Sam, SamProperty::VFlip, 1, VFlip, 1},
    };
    for (const Row& row : rows) {
        // A new camera for each row, so that no row passes on a setting left by the one before.
        Sensor s;
        BridgeChipProperties chip(row.chip, s.camera, 640, 480);
        ASSERT_GE(chip.Put(row.id, row.value), 0) << int(row.chip) << "/" << row.id;
        const long long got[] = {s.Exposure(), s.Gain(), s.Target(), s.Auto(), s.HFlip(), s.VFlip()};
        EXPECT_EQ(got[row.what], row.sensorValue) << int(row.chip) << "/" << row.id;
        // No row expects -1, so a Get that reports success without writing is noticed.
        int back = -1;
        ASSERT_GE(chip.Get(row.id, &back), 0);
        EXPECT_EQ(back, row.value) << int(row.chip) << "/" << row.id;
    }
}

TEST(BridgeChipTest, RangesRefusalsAndKeptProperties) {
    Sensor s;
    BridgeChipProperties fbs(BridgeChip::Fbs, s.camera, 640, 480);
    EXPECT_LT(fbs.Put(FbsProperty::ExposureMs, 1000), 0) << "fbs exposure ends at 999 ms";
    EXPECT_LT(fbs.Put(FbsProperty::Gain, 64), 0);
    EXPECT_LT(fbs.Put(99, 1), 0) << "no such property";
    int v = 0;
    // Property numbers belong to one chip: the same request that nxp answers below is refused
    // here.
    EXPECT_LT(fbs.Get(NxpProperty::ExposureMs, &v), 0) << "an nxp property on an fbs chip";
    // The white-balance rectangle starts as the middle fifth and is kept as written.
    const std::pair<int, int> rect[] = {{FbsProperty::WbLeft, 256},
                                        {FbsProperty::WbRight, 384},
                                        {FbsProperty::WbTop, 192},
                                        {FbsProperty::WbBottom, 288}};
    // For 640 by 480 the middle fifth runs from 2/5 to 3/5: 256 to 384 across and 192 to 288 down.
    for (const auto& [id, value] : rect) {
        ASSERT_GE(fbs.Get(id, &v), 0);
        EXPECT_EQ(v, value) << id;
    }
    ASSERT_GE(fbs.Put(FbsProperty::WbLeft, 100), 0);
    fbs.Get(FbsProperty::WbLeft, &v);
    EXPECT_EQ(v, 100);

    // The last argument is the variant level, read back below as VariantLevel. All the chips in
    // this test share the sensor s.
    BridgeChipProperties nxp(BridgeChip::Nxp, s.camera, 640, 480, 2);
    ChipPropertyRange r;
    ASSERT_GE(nxp.Range(NxpProperty::ExposureMs, &r), 0);
    EXPECT_EQ(r.minimum, 1);
    EXPECT_EQ(r.maximum, 5000);
    EXPECT_EQ(r.defaultValue, 20);
    // Bit 31 marks a write while dragging: the same property.
    ASSERT_GE(nxp.Put(NxpProperty::ExposureMs | NxpProperty::Dragging, 33), 0);
    // 33 ms arrive as 33000 us, which shows that the dragging bit was taken off before the
    // property was looked up.
    EXPECT_EQ(s.Exposure(), 33000u);
    ASSERT_GE(nxp.Get(NxpProperty::VariantLevel, &v), 0);
    EXPECT_EQ(v, 2);
    EXPECT_LT(nxp.Put(NxpProperty::VariantLevel, 3), 0) << "read-only";
    BridgeChipProperties oldNxp(BridgeChip::Nxp, s.camera, 640, 480, 1);
    EXPECT_LT(oldNxp.Get(NxpProperty::AutoExposure, &v), 0)
        << "level 1 chips leave auto exposure to the driver";

    BridgeChipProperties sam(BridgeChip::Sam, s.camera, 640, 480);
    ASSERT_GE(sam.Range(SamProperty::Target, &r), 0);
    EXPECT_EQ(r.minimum, 16);
    EXPECT_EQ(r.maximum, 208);
    // As an int this word is negative, -16777211. It must be taken as a pattern of bits and not
    // fail a check for values below zero.
    EXPECT_GE(sam.Put(SamProperty::FlatFieldState, int(0xFF000005u)), 0) << "a frame count word";
}

// The driver controls of a simulated video device: exposure as a power of two of seconds.
TEST(BridgeChipTest, SimulatedDriverControls) {
    // 2^-7 s is 7812.5 us, rounded up to 7813. The way back rounds to the nearest power:
    // log2(0.02) is about -5.64, so 20000 us becomes -6.
    EXPECT_EQ(ExposureLog2ToMicroseconds(-7), 7813u);
    EXPECT_EQ(ExposureLog2ToMicroseconds(0), 1000000u);
    EXPECT_EQ(MicrosecondsToExposureLog2(20000), -6);
    Sensor s;
    // Both objects control the same sensor and differ only in whether they offer white balance.
    SimVideoControls withWb(s.camera, true), withoutWb(s.camera, false);
    VideoControlRange r;
    ASSERT_GE(withWb.CameraControlRange(CameraControlId::Exposure, &r), 0);
    EXPECT_EQ(r.capabilities, 3);
    ASSERT_GE(withWb.SetCameraControl(CameraControlId::Exposure, -7, VideoControlFlag::Manual), 0);
    EXPECT_EQ(s.Exposure(), 7813u);
    // A manual exposure must also switch auto exposure off, or the camera would soon change the
    // value again.
    EXPECT_EQ(s.Auto(), 0);
    int value = 0, flags = 0;
    ASSERT_GE(withWb.GetCameraControl(CameraControlId::Exposure, &value, &flags), 0);
    // The sensor's 7813 us turn back into -7, so rounding on the way in does not shift the value
    // read.
    EXPECT_EQ(value, -7);
    EXPECT_EQ(flags, VideoControlFlag::Manual);
    // With the Auto flag only the switch is checked, not what becomes of the value 0.
    ASSERT_GE(withWb.SetCameraControl(CameraControlId::Exposure, 0, VideoControlFlag::Auto), 0);
    EXPECT_EQ(s.Auto(), 1);
    ASSERT_GE(withWb.SetVideoAmp(VideoAmpId::Gain, 10, VideoControlFlag::Manual), 0);
    EXPECT_EQ(s.Gain(), 300);
    EXPECT_GE(withWb.VideoAmpRange(VideoAmpId::WhiteBalance, &r), 0);
    EXPECT_EQ(r.capabilities, 3);
    EXPECT_LT(withoutWb.VideoAmpRange(VideoAmpId::WhiteBalance, &r), 0);
    ASSERT_GE(withWb.PutFlip(3, 3), 0);
    // Each flip reads as 0 or 1, so a sum of 2 means that both are on.
    EXPECT_EQ(s.HFlip() + s.VFlip(), 2);
}

} // namespace
