#pragma once
// Live stacking of a camera's frames: a live stacker fed by the capture library's tap on the capture
// thread, whose stacked frames go back to the capture library, which shows them (and grabs them)
// in place of the raw frames. Starting attaches the feed after the stacker runs; stopping detaches
// it (the tap waits until no feed call is in flight), then stops and frees the stacker, so no frame
// reaches a stacker that is gone. The destructor stops.

#include "sdk/capture/vcore.h"
#include "sdk/pixwork/pxwk_livestack.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CaptureLiveStack {
public:
    // Told on the stacker's thread when the status differs from the last one told.
    using StatusListener = std::function<void(LiveStackStatus status)>;

    explicit CaptureLiveStack(StatusListener onStatusChanged);
    ~CaptureLiveStack();
    CaptureLiveStack(const CaptureLiveStack&) = delete;
    CaptureLiveStack& operator=(const CaptureLiveStack&) = delete;

    // False without a capture handle; a running stack is stopped first.
    bool Start(HVCORE capture, const LiveStackOptions& options);
    void Stop();
    bool Running() const { return stacker_ != nullptr; }
    HVCORE Capture() const { return capture_; }

    void SetAlign(bool align);
    // 1..99 while running; false (and the stacker's number kept) otherwise.
    bool SetNumber(int number);

    std::uint32_t FramesIn() const { return framesIn_.load(); }
    std::uint32_t FramesOut() const { return framesOut_.load(); }
    // The last status told; none before the first since the start.
    std::optional<LiveStackStatus> Status() const;

private:
    void Feed(const FramePtr& frame);
    void OnResult(LiveStackStatus status, const cv::Mat& stacked);

    StatusListener onStatusChanged_;
    HVCORE capture_ = nullptr;
    std::unique_ptr<LiveStacker> stacker_;
    std::atomic<LiveStacker*> feeding_{nullptr}; // what the capture thread's feed hands frames to
    std::mutex outputMutex_;
    VcoreStackedOutput output_;
    std::atomic<std::uint32_t> framesIn_{0};
    std::atomic<std::uint32_t> framesOut_{0};
    std::atomic<int> status_{-1};
};
