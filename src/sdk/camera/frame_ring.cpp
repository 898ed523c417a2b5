/*
 * Recycles preallocated frames under one mutex: a producer acquires a free one, fills it and
 * publishes it, and readers share the newest.
 */
#include "sdk/camera/frame_ring.h"

FrameRing::FrameRing(std::size_t slots) {
    for (std::size_t i = 0; i < slots; ++i)
        slots_.push_back(std::make_shared<CameraFrame>());
}

std::shared_ptr<CameraFrame> FrameRing::Acquire() {
    std::lock_guard lock(mutex_);
    for (auto& slot : slots_) {
        // Free when only the ring holds it; the newest frame stays readable until replaced.
        if (slot != latest_ && slot.use_count() == 1)
            return slot;
    }
    // Counts each refused request, which a ring of zero slots makes of every call.
    ++dropped_;
    return nullptr;
}

void FrameRing::Publish(std::shared_ptr<CameraFrame> frame) {
    std::lock_guard lock(mutex_);
    latest_ = std::move(frame);
}

FramePtr FrameRing::Latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

std::uint64_t FrameRing::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}
