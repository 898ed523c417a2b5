#pragma once
// A source of live frames behind a capture session: native cameras, V4L2 devices and video files.

#include "sdk/camera/camera_frame.h"
#include "sdk/camera/camera_model.h"
#include "sdk/camera/native_camera.h"
#include "sdk/camera/sim_bridge_chip.h"
#include "sdk/camera/video_device_controls.h"
#include "sdk/capture/video_formats.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class FrameSource {
public:
    using FrameCallback = std::function<void(const FramePtr&)>;
    virtual ~FrameSource() = default;

    virtual bool Start(FrameCallback onFrame) = 0;
    virtual void Stop() = 0;
    virtual Resolution VideoSize() const = 0;
    // Stills at a resolution of their own; none by default.
    virtual bool HasStill() const { return false; }
    virtual Resolution StillSize() const { return {}; }
    virtual std::shared_ptr<CameraFrame> TakeStill() { return nullptr; }
    // Whether frames arrive as raw mosaics.
    virtual bool DeliversRaw() const { return false; }
    // The native camera object, for sources that have one.
    virtual NativeCameraInterface* NativeCamera() { return nullptr; }
    // Why Start failed, as the capture library reports it.
    virtual std::int32_t StartFailureCode() const { return std::int32_t(0x80004005u); }
    // What the source received before it failed (a stream's container and codec); empty when
    // nothing or when the code says all.
    virtual std::string StartFailureDetail() const { return {}; }
    // A file shows stepped and sought frames while it is paused; a camera's picture stands still.
    virtual bool DeliversWhilePaused() const { return false; }
    // The library's play or pause state, for sources that keep their own.
    virtual void SetPlaying(bool /*playing*/) {}
    // A video device's driver controls and its bridge chip's properties, for sources that have them.
    virtual VideoDeviceControls* VideoControls() { return nullptr; }
    virtual BridgeChipProperties* BridgeChipProps() { return nullptr; }

    // A video device's region of interest in video pixels (x, y, width, height); negative when the
    // source has none. The whole frame ends a ROI.
    virtual int GetRoi(int* x, int* y, int* width, int* height) {
        (void)x, (void)y, (void)width, (void)height;
        return -1;
    }
    virtual int PutRoi(int x, int y, int width, int height) {
        (void)x, (void)y, (void)width, (void)height;
        return -1;
    }
    // The formats a video device streams, for sources that can switch them.
    virtual VideoFormatList* VideoFormats() { return nullptr; }
};
