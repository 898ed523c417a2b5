#pragma once
// The capture thread's tap for live stacking: while a feed is attached, every live frame is handed
// to it, and the stacked frame last handed back through the output stands in for the raw frame in
// the view and in grabs. Detach returns only when no feed call runs any more (CaptureFrameTap).
// Stacked frames that arrive after the detach are dropped.

#include "sdk/capture/capture_frame_tap.h"

#include <functional>
#include <memory>
#include <mutex>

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

    bool Attached() const { return feed_.Attached(); }

private:
    struct Shown {
        std::mutex mutex;
        bool attached = false;
        FramePtr stacked;
    };

    CaptureFrameTap feed_;
    std::shared_ptr<Shown> shown_;
};
