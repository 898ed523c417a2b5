#pragma once
// A source of live frames behind a capture session: the simulated cameras and V4L2 devices.

#include "sdk/camera/sim_camera.h"

#include <cstdint>
#include <functional>
#include <memory>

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
    virtual SimulatedCamera* NativeCamera() { return nullptr; }
    // Why Start failed, as the capture library reports it.
    virtual std::int32_t StartFailureCode() const { return std::int32_t(0x80004005u); }
    // A file shows stepped and sought frames while it is paused; a camera's picture stands still.
    virtual bool DeliversWhilePaused() const { return false; }
    // The library's play or pause state, for sources that keep their own.
    virtual void SetPlaying(bool /*playing*/) {}
};

// The simulated camera as a source.
class SimulatedSource : public FrameSource {
public:
    explicit SimulatedSource(std::unique_ptr<SimulatedCamera> camera) : camera_(std::move(camera)) {}
    bool Start(FrameCallback onFrame) override { return camera_->Start(std::move(onFrame)); }
    void Stop() override { camera_->Stop(); }
    Resolution VideoSize() const override { return camera_->CurrentSize(); }
    bool HasStill() const override { return !camera_->model().stills.empty(); }
    Resolution StillSize() const override {
        return camera_->model().stills[std::size_t(camera_->GetStillResolutionIndex())];
    }
    std::shared_ptr<CameraFrame> TakeStill() override { return camera_->RenderFrame(true); }
    bool DeliversRaw() const override {
        int id = 8;
        camera_->GetOption(CameraOption::PixelFormatId, &id);
        return id != 8;
    }
    SimulatedCamera* NativeCamera() override { return camera_.get(); }

private:
    std::unique_ptr<SimulatedCamera> camera_;
};
