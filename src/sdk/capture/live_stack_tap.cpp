#include "sdk/capture/live_stack_tap.h"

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
    feed_.Attach(std::move(feed));
    // The output holds the shown slot, not the tap: a stacker finishing its last frame after the
    // camera closed writes into a slot nobody reads.
    return [shown = shown_](FramePtr stacked) {
        std::lock_guard lock(shown->mutex);
        if (shown->attached)
            shown->stacked = std::move(stacked);
    };
}

void LiveStackTap::Detach() {
    feed_.Detach();
    std::lock_guard lock(shown_->mutex);
    shown_->attached = false;
    shown_->stacked.reset();
}

FramePtr LiveStackTap::Pass(const FramePtr& frame) {
    if (!feed_.Pass(frame))
        return frame;
    std::lock_guard lock(shown_->mutex);
    const FramePtr& stacked = shown_->stacked;
    // A stack of another size (the resolution just changed) is not shown over the new frames.
    if (stacked && stacked->width == frame->width && stacked->height == frame->height)
        return stacked;
    return frame;
}
