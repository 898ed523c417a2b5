#pragma once
// Hands a camera's histogram tables from the camera's thread to the user-interface thread through
// three buffers. Each buffer is free, being filled or ready; the camera thread fills only a free
// one and the interface thread reads only a ready one, so no table is ever read half written. When
// all three are taken the camera's tables are dropped: the next frame brings new ones.

#include "counting/histogram_data.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class HistogramHandOff {
public:
    static constexpr int kBuffers = 3;

    // Camera thread: copies the tables into a free buffer and gives its index, or -1 when the tables
    // were dropped.
    int Publish(const HistogramTables& tables);
    // User-interface thread: hands the ready buffer to `use`, then frees it. False when the buffer is
    // not ready (already taken).
    bool Consume(int index, const std::function<void(const HistogramData&)>& use);
    // Frees every ready buffer unread (the receiver is gone or the stream restarted).
    void Discard();

    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    enum State : std::uint32_t { Free, Filling, Ready };
    std::array<HistogramData, kBuffers> buffers_;
    std::array<std::atomic<std::uint32_t>, kBuffers> states_{};
    std::atomic<std::uint64_t> dropped_{0};
};
