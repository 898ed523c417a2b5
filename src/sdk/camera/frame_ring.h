#pragma once
// The ring that recycles a camera source's frame buffers. The source never waits for a consumer:
// when every buffer is still held, the new frame is dropped.

#include "sdk/camera/camera_frame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class FrameRing {
public:
    explicit FrameRing(std::size_t slots = 4);
    // A buffer no consumer holds, or null when all are held (the caller drops the frame).
    std::shared_ptr<CameraFrame> Acquire();
    // Makes the frame the newest one.
    void Publish(std::shared_ptr<CameraFrame> frame);
    FramePtr Latest() const;
    std::uint64_t dropped() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<CameraFrame>> slots_;
    std::shared_ptr<CameraFrame> latest_;
    std::uint64_t dropped_ = 0;
};
