#pragma once
// The simulated camera's histogram unit: while a callback is set it counts the streamed frames on a
// thread of its own and hands each frame's tables to the callback there. The stream only offers a
// frame and never waits: a frame still waiting when the next one comes is replaced by it. A frame
// the stream changes afterwards (output levels) is copied into one of the unit's own two frames.

#include "sdk/camera/camera_frame.h"
#include "sdk/camera/native_camera.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class SimHistogram {
public:
    using Callback = NativeCameraInterface::HistogramCallback;
    using BinCallback = NativeCameraInterface::BinHistogramCallback;

    SimHistogram() = default;
    ~SimHistogram();
    SimHistogram(const SimHistogram&) = delete;
    SimHistogram& operator=(const SimHistogram&) = delete;

    // Sets the callback (the thread starts with the first one); an empty one stops the counting.
    void SetCallback(Callback callback);
    // The same for the histogram at the frame's bit depth; either callback keeps the unit counting.
    void SetBinCallback(BinCallback callback);
    bool on() const;
    // The stream's hand-over of a finished frame; ignored while off.
    void Offer(const FramePtr& frame);
    // The same for a frame the stream will change: counted from a copy; skipped while both of the
    // unit's frames are in use.
    void OfferCopy(const CameraFrame& frame);
    // Frames counted and frames replaced before they were counted.
    std::uint64_t counted() const;
    std::uint64_t skipped() const;

private:
    void Loop();
    bool Counting() const { return callback_ || binCallback_; }
    void StartThread();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Callback callback_;
    BinCallback binCallback_;
    FramePtr pending_;
    std::shared_ptr<CameraFrame> copies_[2];
    bool stopping_ = false;
    std::uint64_t counted_ = 0, skipped_ = 0;
    std::thread thread_;
};
