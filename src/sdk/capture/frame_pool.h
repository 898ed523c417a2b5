#pragma once
// A bounded set of frame buffers between the capture thread and a recording's writer thread. The
// capture thread copies each frame into a free buffer (so the camera's own buffers are given back at
// once) or, when none is free, drops it; the writer takes filled buffers in arrival order and gives
// them back after writing. Buffers are allocated once and reused.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

// Leaves new bytes uninitialised: a buffer is filled by a frame right after it grows, so zeroing it
// first would only double the first pass over memory that the capture thread pays for.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
    template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class FramePool {
public:
    struct Buffer {
        std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> samples;
        std::uint64_t ticks = 0; // time stamp of the frame it holds
    };

    // At most `buffers` buffers of `bufferBytes` each (at least one).
    FramePool(std::size_t buffers, std::size_t bufferBytes);

    // Capture thread: fills a free buffer through `fill` and queues it; false (the frame dropped)
    // when every buffer is in use or the pool is closed.
    bool Put(std::uint64_t ticks, const std::function<void(std::uint8_t*)>& fill);
    // Writer thread: the oldest filled buffer, waiting for one; null once the pool is closed and
    // drained.
    Buffer* Take();
    // Writer thread: hands a written buffer back.
    void Give(Buffer* buffer);
    // No more frames are accepted; Take returns what is queued, then null.
    void Close();

    std::size_t Capacity() const { return buffers_.size(); }

private:
    std::mutex mutex_;
    std::condition_variable filledChanged_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    std::vector<Buffer*> free_;
    std::deque<Buffer*> filled_;
    std::size_t bufferBytes_ = 0;
    bool closed_ = false;
};
