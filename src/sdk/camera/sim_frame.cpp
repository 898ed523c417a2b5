/*
 * Lays out frame buffers and recycles them through a ring. The source acquires a free slot, fills
 * it and publishes it; consumers then share it through Latest.
 */
#include "sdk/camera/sim_frame.h"

int BytesPerPixel(PixelFormat f) {
    switch (f) {
    case PixelFormat::RGB24:
        return 3;
    case PixelFormat::RGB48:
        return 6;
    case PixelFormat::RAW16:
    case PixelFormat::MONO16:
        return 2;
    default:
        return 1;
    }
}

bool IsRawFormat(PixelFormat f) {
    return f == PixelFormat::RAW8 || f == PixelFormat::RAW16;
}

void CameraFrame::Reshape(int w, int h, PixelFormat f, int bits) {
    width = w;
    height = h;
    format = f;
    bitDepth = bits;
    // Rounds the row up to a multiple of 4 bytes: 5 RGB24 pixels take 15 bytes and get 16, while 4
    // pixels take 12 and stay at 12.
    stride = (std::size_t(w) * BytesPerPixel(f) + 3) & ~std::size_t(3);
    pixels.resize(stride * std::size_t(h));
}

FrameRing::FrameRing(std::size_t slots) {
    for (std::size_t i = 0; i < slots; ++i)
        slots_.push_back(std::make_shared<CameraFrame>());
}

// The returned pointer raises the slot's use count to 2, so another Acquire passes over it until
// the caller lets go.
std::shared_ptr<CameraFrame> FrameRing::Acquire() {
    std::lock_guard lock(mutex_);
    for (auto& slot : slots_) {
        // Free when only the ring holds it; the newest frame stays readable until replaced.
        if (slot != latest_ && slot.use_count() == 1)
            return slot;
    }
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
