#pragma once
// The driver controls of a V4L2 (UVC) device in the shape the application reaches video devices:
// exposure from EXPOSURE_ABSOLUTE (100 microsecond units) as the base-2 logarithm of seconds, with
// EXPOSURE_AUTO as its automatic switch; the auto-exposure priority; GAIN (with AUTOGAIN as its
// switch); brightness, contrast, hue, saturation, sharpness, gamma, backlight compensation; white
// balance from WHITE_BALANCE_TEMPERATURE (with AUTO_WHITE_BALANCE as its switch); HFLIP and VFLIP.
// Every other property is missing. Capability flags: 2 manual only, 3 with an automatic switch too.

#include "sdk/camera/video_device_controls.h"

#include <cstdint>

class V4l2Source;

class V4l2VideoControls final : public VideoDeviceControls {
public:
    explicit V4l2VideoControls(V4l2Source& device) : device_(device) {}

    int CameraControlRange(int id, VideoControlRange* range) override;
    int GetCameraControl(int id, int* value, int* flags) override;
    int SetCameraControl(int id, int value, int flags) override;
    int VideoAmpRange(int id, VideoControlRange* range) override;
    int GetVideoAmp(int id, int* value, int* flags) override;
    int SetVideoAmp(int id, int value, int flags) override;
    int GetFlip(int* bits) override;
    int PutFlip(int bits, int mask) override;

private:
    // A property as one V4L2 value control and, for some, the control that switches it to automatic.
    struct Mapping {
        std::uint32_t value = 0;
        std::uint32_t autoSwitch = 0;
    };
    static Mapping CameraControlMapping(int id);
    static Mapping VideoAmpMapping(int id);
    int Range(const Mapping& m, VideoControlRange* range);
    int Get(const Mapping& m, int* value, int* flags);
    int Set(const Mapping& m, int value, int flags);
    bool HasAutoSwitch(const Mapping& m);
    int ExposureRange(VideoControlRange* range);
    int GetExposure(int* value, int* flags);
    int SetExposure(int value, int flags);

    V4l2Source& device_;
};

// Exposure in the device's 100 microsecond units to the base-2 logarithm of seconds, and back.
int ExposureUnitsToLog2(int units);
int Log2ToExposureUnits(int log2Seconds);
