#pragma once
// One feed of the capture thread's frames. A feed call counts itself in flight before it looks at
// the feed, so Detach, which clears the feed and then waits until no call is in flight, returns only
// when the feed's owner may be freed. Attaching a feed detaches the one before it the same way.

#include "sdk/camera/camera_frame.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

using VcoreFrameFeed = std::function<void(const FramePtr& frame)>;

class CaptureFrameTap {
public:
    CaptureFrameTap() = default;
    ~CaptureFrameTap();
    CaptureFrameTap(const CaptureFrameTap&) = delete;
    CaptureFrameTap& operator=(const CaptureFrameTap&) = delete;

    void Attach(VcoreFrameFeed feed);
    void Detach();

    // Capture thread: hands the frame to the feed; false when none is attached.
    bool Pass(const FramePtr& frame);

    bool Attached() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const VcoreFrameFeed> feed_;
    std::atomic<int> inFlight_{0};
};
