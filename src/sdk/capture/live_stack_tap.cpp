#include "sdk/capture/live_stack_tap.h"

#include <chrono>
#include <thread>
#include <utility>

LiveStackTap::LiveStackTap() : shown_(std::make_shared<Shown>()) {}

LiveStackTap::~LiveStackTap() {
    Detach();
}

VcoreStackedOutput LiveStackTap::Attach(VcoreFrameFeed feed) {
    {
        std::lock_guard lock(shown_->mutex);
        shown_->attached = true;
        shown_->stacked.reset();
    }
    {
        std::lock_guard lock(mutex_);
        feed_ = std::move(feed);
    }
    // The output holds the shown slot, not the tap: a stacker finishing its last frame after the
    // camera closed writes into a slot nobody reads.
    return [shown = shown_](FramePtr stacked) {
        std::lock_guard lock(shown->mutex);
        if (shown->attached)
            shown->stacked = std::move(stacked);
    };
}

void LiveStackTap::Detach() {
    {
        std::lock_guard lock(mutex_);
        feed_ = nullptr;
    }
    {
        std::lock_guard lock(shown_->mutex);
        shown_->attached = false;
        shown_->stacked.reset();
    }
    // A feed call that saw the feed before it was cleared finishes before its owner may go.
    while (inFlight_.load() > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

bool LiveStackTap::Attached() const {
    std::lock_guard lock(mutex_);
    return bool(feed_);
}

FramePtr LiveStackTap::Pass(const FramePtr& frame) {
    inFlight_.fetch_add(1);
    VcoreFrameFeed feed;
    {
        std::lock_guard lock(mutex_);
        feed = feed_;
    }
    if (feed)
        feed(frame);
    inFlight_.fetch_sub(1);
    if (!feed)
        return frame;
    std::lock_guard lock(shown_->mutex);
    const FramePtr& stacked = shown_->stacked;
    // A stack of another size (the resolution just changed) is not shown over the new frames.
    if (stacked && stacked->width == frame->width && stacked->height == frame->height)
        return stacked;
    return frame;
}
