#pragma once
// The capture thread's tap for live stacking: while a feed is attached, every live frame is handed
// to it, and the stacked frame last handed back through the output stands in for the raw frame in
// the view and in grabs. A feed call counts itself in flight before it looks at the feed, so
// Detach, which clears the feed and then waits until no call is in flight, returns only when the
// feed's owner may be freed. Stacked frames that arrive after the detach are dropped.

#include "sdk/camera/camera_frame.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

using VcoreFrameFeed = std::function<void(const FramePtr& frame)>;
// Takes a stacked frame for display; safe to call from any thread, also after the camera closed.
using VcoreStackedOutput = std::function<void(FramePtr stacked)>;

class LiveStackTap {
public:
    LiveStackTap();
    ~LiveStackTap();

    // Attaches the feed and answers the output for its stacked frames.
    VcoreStackedOutput Attach(VcoreFrameFeed feed);
    void Detach();

    // Capture thread: hands the frame to the feed and answers the frame to show and grab.
    FramePtr Pass(const FramePtr& frame);

    bool Attached() const;

private:
    struct Shown {
        std::mutex mutex;
        bool attached = false;
        FramePtr stacked;
    };

    mutable std::mutex mutex_;
    VcoreFrameFeed feed_;
    std::atomic<int> inFlight_{0};
    std::shared_ptr<Shown> shown_;
};
