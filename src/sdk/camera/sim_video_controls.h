#pragma once
// The driver controls of a simulated video (UVC) device: exposure, the auto-exposure priority, gain,
// the colour controls, white balance (only on devices that have it) and mirroring, each driving the
// simulated sensor behind the device.

#include "sdk/camera/video_device_controls.h"

#include <atomic>

class SimulatedCamera;

class SimVideoControls final : public VideoDeviceControls {
public:
    // `sensor` outlives the controls.
    SimVideoControls(SimulatedCamera& sensor, bool whiteBalance);

    int CameraControlRange(int id, VideoControlRange* range) override;
    int GetCameraControl(int id, int* value, int* flags) override;
    int SetCameraControl(int id, int value, int flags) override;
    int VideoAmpRange(int id, VideoControlRange* range) override;
    int GetVideoAmp(int id, int* value, int* flags) override;
    int SetVideoAmp(int id, int value, int flags) override;
    int GetFlip(int* bits) override;
    int PutFlip(int bits, int mask) override;

private:
    SimulatedCamera& sensor_;
    const bool whiteBalance_;
    std::atomic<int> lowLight_{0};
    std::atomic<int> sharpness_{3};
    std::atomic<bool> autoWhiteBalance_{false};
};

// Exposure in the devices' unit, the base-2 logarithm of seconds, to microseconds and back.
unsigned ExposureLog2ToMicroseconds(int log2Seconds);
int MicrosecondsToExposureLog2(unsigned us);
