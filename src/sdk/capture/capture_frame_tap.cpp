#include "sdk/capture/capture_frame_tap.h"

#include <chrono>
#include <thread>
#include <utility>

CaptureFrameTap::~CaptureFrameTap() {
    Detach();
}

void CaptureFrameTap::Attach(VcoreFrameFeed feed) {
    Detach();
    if (!feed)
        return;
    auto attached = std::make_shared<const VcoreFrameFeed>(std::move(feed));
    std::lock_guard lock(mutex_);
    feed_ = std::move(attached);
}

void CaptureFrameTap::Detach() {
    std::shared_ptr<const VcoreFrameFeed> detached;
    {
        std::lock_guard lock(mutex_);
        detached = std::move(feed_);
    }
    // A feed call that saw the feed before it was cleared finishes before its owner may go.
    while (inFlight_.load() > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

bool CaptureFrameTap::Attached() const {
    std::lock_guard lock(mutex_);
    return feed_ != nullptr;
}

bool CaptureFrameTap::Pass(const FramePtr& frame) {
    inFlight_.fetch_add(1);
    bool attached = false;
    {
        // Released before the call counts itself out: the detacher holds the last reference.
        std::shared_ptr<const VcoreFrameFeed> feed;
        {
            std::lock_guard lock(mutex_);
            feed = feed_;
        }
        if (feed) {
            (*feed)(frame);
            attached = true;
        }
    }
    inFlight_.fetch_sub(1);
    return attached;
}
