#pragma once
// A simulated video (UVC) device as a frame source: a simulated sensor streaming colour frames,
// reached through driver controls (with or without white balance) and, when the device carries one,
// the properties of its bridge chip. It has no native camera object, as a real video device has none.

#include "sdk/camera/sim_bridge_chip.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_video_controls.h"
#include "sdk/capture/frame_source.h"

#include <memory>

struct SimVideoDeviceOptions {
    bool whiteBalance = true;
    BridgeChip chip = BridgeChip::None;
    int nxpLevel = 2;
};

class SimulatedVideoDevice final : public FrameSource, public VideoFormatList {
public:
    SimulatedVideoDevice(CameraModel model, const SimVideoDeviceOptions& options);

    static CameraModel SensorModel();

    bool Start(FrameCallback onFrame) override { return sensor_->Start(std::move(onFrame)); }
    void Stop() override { sensor_->Stop(); }
    // The size of the read-out before its ROI, as a device reports its video format.
    Resolution VideoSize() const override;
    VideoDeviceControls* VideoControls() override { return &controls_; }
    BridgeChipProperties* BridgeChipProps() override { return chip_.get(); }
    int GetRoi(int* x, int* y, int* width, int* height) override;
    int PutRoi(int x, int y, int width, int height) override;
    // It streams RGB frames at each of its sensor's resolutions.
    VideoFormatList* VideoFormats() override { return this; }
    std::vector<VideoFormatChoice> Formats() override;
    VideoFormatChoice Current() override;
    bool Choose(const VideoFormatChoice& choice) override;

    SimulatedCamera& sensor() { return *sensor_; }

private:
    std::unique_ptr<SimulatedCamera> sensor_;
    SimVideoControls controls_;
    std::unique_ptr<BridgeChipProperties> chip_;
};
