#include "sdk/capture/frame_pool.h"

#include "image/packed_dib.h"

#include <algorithm>
#include <new>

FramePool::FramePool(std::size_t buffers, std::size_t bufferBytes) : bufferBytes_(bufferBytes) {
    buffers = std::max<std::size_t>(buffers, 1);
    buffers_.reserve(buffers);
    for (std::size_t i = 0; i < buffers; ++i) {
        buffers_.push_back(std::make_unique<Buffer>());
        free_.push_back(buffers_.back().get());
    }
}

bool FramePool::Put(std::uint64_t ticks, const std::function<void(std::uint8_t*)>& fill) {
    Buffer* buffer = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (closed_ || free_.empty())
            return false;
        buffer = free_.back();
        free_.pop_back();
    }
    // The copy runs outside the lock, so the writer is never held up by it. A buffer's memory is
    // sized on its first use only.
    try {
        const bool fresh = buffer->samples.empty();
        buffer->samples.resize(bufferBytes_);
        // A large frame's first copy into fresh memory would otherwise fault in every small page
        // on the capture thread, slower than the camera delivers.
        if (fresh)
            dib_advise_huge_pages(buffer->samples.data(), bufferBytes_);
    } catch (const std::bad_alloc&) {
        Give(buffer); // no memory for it now: the frame is dropped
        return false;
    }
    buffer->ticks = ticks;
    fill(buffer->samples.data());
    {
        std::lock_guard lock(mutex_);
        filled_.push_back(buffer);
    }
    filledChanged_.notify_one();
    return true;
}

FramePool::Buffer* FramePool::Take() {
    std::unique_lock lock(mutex_);
    filledChanged_.wait(lock, [this] { return closed_ || !filled_.empty(); });
    if (filled_.empty())
        return nullptr;
    Buffer* buffer = filled_.front();
    filled_.pop_front();
    return buffer;
}

void FramePool::Give(Buffer* buffer) {
    std::lock_guard lock(mutex_);
    free_.push_back(buffer);
}

void FramePool::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    filledChanged_.notify_all();
}
