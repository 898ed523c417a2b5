#pragma once
// The device side of a capture handle the camera session opened: the driver controls, the bridge
// chip's numbered properties, the region of interest, mirroring and the device's own dark-field
// correction. A view on the handle, owning nothing; without a handle every call fails as the capture
// library's calls do (negative, or null).

#include "sdk/camera/video_device_controls.h"
#include "sdk/capture/vcore.h"

#include <filesystem>

class CaptureDevice {
public:
    explicit CaptureDevice(HVCORE capture) : capture_(capture) {}

    // The driver controls of a video device; null for other sources.
    VideoDeviceControls* Controls() const;

    // Bridge-chip properties; negative when the device has no such chip or property.
    int GetFbs(int property, int* value) const;
    int PutFbs(int property, int value) const;
    int GetNxp(int property, int* value) const;
    int PutNxp(int property, int value) const;
    int RangeNxp(int property, int* minimum, int* maximum, int* defaultValue) const;
    int GetSam(int property, int* value) const;
    int PutSam(int property, int value) const;
    int RangeSam(int property, int* minimum, int* maximum, int* defaultValue) const;

    // The capture library's negative picture: 1 on, 0 off, negative when the source has none.
    int GetNegative() const;
    int PutNegative(bool on) const;

    // Mirroring bits (bit 0 horizontal, bit 1 vertical); negative when the device cannot mirror.
    int Flip() const;

    // The region of interest in video pixels; negative when the device has none.
    int GetRoi(int* x, int* y, int* width, int* height) const;
    int PutRoi(int x, int y, int width, int height) const;
    // Forgets the on-video state (drags and overlays under way) before the geometry changes.
    void ResetOverlays() const;

    // Dark-field correction of devices that do not correct their own frames.
    bool DarkFieldOn() const;
    bool HasDarkField() const;
    int EnableDarkField(bool on) const;
    int CaptureDarkField(int frames) const;
    int ImportDarkField(const std::filesystem::path& path) const;
    int ExportDarkField(const std::filesystem::path& path) const;

private:
    HVCORE capture_;
};
