#pragma once
// The camera-control and video-amplifier properties of a video (UVC) device, as the device driver
// offers them: exposure in the base-2 logarithm of seconds, the auto-exposure priority, gain, the
// colour controls and white balance, each with a range and capability flags (1 automatic, 2 manual).
// Calls return 0 on success and a negative value when the device lacks the property.

namespace VideoControlFlag {
constexpr int Auto = 1;
constexpr int Manual = 2;
} // namespace VideoControlFlag

// Camera-control property ids.
namespace CameraControlId {
constexpr int Exposure = 4;
constexpr int AutoExposurePriority = 19; // shown as Low Light Compensation
} // namespace CameraControlId

// Video-amplifier property ids.
namespace VideoAmpId {
constexpr int Brightness = 0;
constexpr int Contrast = 1;
constexpr int Hue = 2;
constexpr int Saturation = 3;
constexpr int Sharpness = 4;
constexpr int Gamma = 5;
constexpr int WhiteBalance = 7;
constexpr int BacklightCompensation = 8;
constexpr int Gain = 9;
constexpr int PowerLineFrequency = 13; // 0 off (DC), 1 50 Hz, 2 60 Hz
} // namespace VideoAmpId

struct VideoControlRange {
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int capabilities = 0; // VideoControlFlag bits
};

class VideoDeviceControls {
public:
    virtual ~VideoDeviceControls() = default;

    virtual int CameraControlRange(int id, VideoControlRange* range) = 0;
    virtual int GetCameraControl(int id, int* value, int* flags) = 0;
    virtual int SetCameraControl(int id, int value, int flags) = 0;

    virtual int VideoAmpRange(int id, VideoControlRange* range) = 0;
    virtual int GetVideoAmp(int id, int* value, int* flags) = 0;
    virtual int SetVideoAmp(int id, int value, int flags) = 0;

    // Mirroring: bit 0 horizontal, bit 1 vertical.
    virtual int GetFlip(int* bits) = 0;
    // Changes the bits of `mask` to those of `bits`.
    virtual int PutFlip(int bits, int mask) = 0;
};
