/*
 * Owns a simulated camera and forwards the frame-source calls to it, so the pointer from
 * NativeCamera() is good only while this source lives.
 */
#pragma once
// The simulated camera as a frame source; the capture library opens it for the "sim:" devices.

#include "sdk/camera/sim_camera.h"
#include "sdk/capture/frame_source.h"

#include <memory>

class SimulatedSource : public FrameSource {
public:
    // The camera must not be null: streaming and the size queries use it unchecked.
    explicit SimulatedSource(std::unique_ptr<SimulatedCamera> camera) : camera_(std::move(camera)) {}
    bool Start(FrameCallback onFrame) override { return camera_->Start(std::move(onFrame)); }
    void Stop() override { camera_->Stop(); }
    Resolution VideoSize() const override { return camera_->CurrentSize(); }
    bool HasStill() const override { return !camera_->model().stills.empty(); }
    // Call this only when HasStill() is true, since an empty list has no entry to index.
    Resolution StillSize() const override {
        return camera_->model().stills[std::size_t(camera_->GetStillResolutionIndex())];
    }
    std::shared_ptr<CameraFrame> TakeStill() override { return camera_->RenderFrame(true); }
    bool DeliversRaw() const override {
        // Starts at the one value that counts as not raw, so a query that leaves it untouched
        // gives false.
        int id = 8;
        camera_->GetOption(CameraOption::PixelFormatId, &id);
        return id != 8;
    }
    NativeCameraInterface* NativeCamera() override { return camera_.get(); }

private:
    std::unique_ptr<SimulatedCamera> camera_;
};
