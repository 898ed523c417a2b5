/*
 * Passes tables between two threads without a lock: the atomic state of each buffer says who may
 * touch it, going from Free through Filling and Ready back to Free. Publish returns the index that
 * Consume needs.
 */
#include "camera/histogram_hand_off.h"

int HistogramHandOff::Publish(const HistogramTables& tables) {
    for (int i = 0; i < kBuffers; ++i) {
        std::uint32_t expected = Free;
        // Acquire: the reader's last use of this buffer happened before our writes.
        if (!states_[std::size_t(i)].compare_exchange_strong(expected, Filling, std::memory_order_acquire,
                                                             std::memory_order_relaxed))
            continue;
        buffers_[std::size_t(i)].counts = tables;
        // Release: the tables are complete before the reader can see the buffer ready.
        states_[std::size_t(i)].store(Ready, std::memory_order_release);
        return i;
    }
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return -1;
}

bool HistogramHandOff::Consume(int index, const std::function<void(const HistogramData&)>& use) {
    if (index < 0 || index >= kBuffers)
        return false;
    std::atomic<std::uint32_t>& state = states_[std::size_t(index)];
    if (state.load(std::memory_order_acquire) != Ready)
        return false;
    // The buffer stays Ready while it is read, so Publish cannot refill it; the reference must not
    // be kept after the call.
    use(buffers_[std::size_t(index)]);
    state.store(Free, std::memory_order_release);
    return true;
}

void HistogramHandOff::Discard() {
    for (std::atomic<std::uint32_t>& state : states_) {
        std::uint32_t expected = Ready;
        // Only Ready is exchanged, so a buffer being filled keeps its state.
        state.compare_exchange_strong(expected, Free, std::memory_order_acq_rel);
    }
}
