/*
 * Checks that the device type selects the rule for whether a separate still is needed and which
 * format a capture takes. One input struct is changed step by step, so later expectations also
 * rest on fields set earlier.
 */
#include "camera/capture_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptureChoice, DeviceTypeDecides) {
    CaptureChoiceInput in;
    in.deviceType = 0;
    in.previewNeedsStill = true;
    in.previewFormat = CaptureRaw;
    EXPECT_TRUE(NeedsStillCapture(in));
    EXPECT_EQ(GetCaptureFormat(in), CaptureRaw);
    in.deviceType = 8;
    in.trigger1Format = CaptureRgb48;
    EXPECT_FALSE(NeedsStillCapture(in));
    EXPECT_EQ(GetCaptureFormat(in), CaptureRgb48);
    in.deviceType = 13;
    in.trigger2Format = CaptureRaw;
    in.stillWidth = 2592;
    in.stillHeight = 1944;
    in.videoWidth = 1280;
    in.videoHeight = 960;
    EXPECT_TRUE(NeedsStillCapture(in));
    EXPECT_EQ(GetCaptureFormat(in), CaptureRaw);
    // The still size continues to differ from the video size here, so trigger mode alone turns the
    // answer to false.
    in.triggerMode = true;
    EXPECT_FALSE(NeedsStillCapture(in));
    in.triggerMode = false;
    in.stillWidth = 1280;
    in.stillHeight = 960;
    EXPECT_FALSE(NeedsStillCapture(in)); // same as the video size
    in.stillHeight = 0;
    EXPECT_FALSE(NeedsStillCapture(in));
    in.deviceType = 5;
    EXPECT_EQ(GetCaptureFormat(in), CaptureRgb24);
}

} // namespace
