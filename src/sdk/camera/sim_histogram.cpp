/*
 * Passes frames from the streaming side to one worker thread, which counts them and calls the
 * callbacks. One mutex guards the callbacks, the single waiting slot, the two copies and the
 * counters, and it is released while a frame is counted. The worker starts with the first callback
 * and lives until the destructor stops and joins it.
 */
#include "sdk/camera/sim_histogram.h"

#include "sdk/camera/sim_histogram_bins.h"
#include "sdk/camera/sim_histogram_count.h"

#include <vector>

// The join must come after the lock is released, because Loop needs the mutex to see stopping_. A
// waiting frame is dropped uncounted.
SimHistogram::~SimHistogram() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.reset();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void SimHistogram::SetCallback(Callback callback) {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
    StartThread();
}

void SimHistogram::SetBinCallback(BinCallback callback) {
    std::lock_guard lock(mutex_);
    binCallback_ = std::move(callback);
    StartThread();
}

// Runs with mutex_ held by the caller. Withdrawing the last callback drops the waiting frame but
// keeps the thread, so a later callback reuses it.
void SimHistogram::StartThread() {
    if (!Counting())
        pending_.reset();
    else if (!thread_.joinable())
        thread_ = std::thread(&SimHistogram::Loop, this);
}

bool SimHistogram::on() const {
    std::lock_guard lock(mutex_);
    return Counting();
}

void SimHistogram::Offer(const FramePtr& frame) {
    {
        std::lock_guard lock(mutex_);
        if (!Counting() || !frame)
            return;
        if (pending_)
            ++skipped_;
        pending_ = frame;
    }
    wake_.notify_one();
}

void SimHistogram::OfferCopy(const CameraFrame& frame) {
    {
        std::lock_guard lock(mutex_);
        if (!Counting())
            return;
        // A copy is free when nobody but the unit holds it (neither waiting nor being counted).
        std::shared_ptr<CameraFrame>* free = nullptr;
        // A copy being counted has a second owner in Loop, which lets go of it under the lock, so
        // use_count is reliable here. A waiting copy may be overwritten, as the worker has not
        // taken it yet.
        for (std::shared_ptr<CameraFrame>& copy : copies_)
            if (!copy || copy.use_count() == 1 || copy == pending_)
                free = &copy;
        if (!free) {
            ++skipped_;
            return;
        }
        if (!*free)
            *free = std::make_shared<CameraFrame>();
        if (pending_)
            ++skipped_;
        pending_.reset();
        **free = frame;
        pending_ = *free;
    }
    wake_.notify_one();
}

std::uint64_t SimHistogram::counted() const {
    std::lock_guard lock(mutex_);
    return counted_;
}

std::uint64_t SimHistogram::skipped() const {
    std::lock_guard lock(mutex_);
    return skipped_;
}

void SimHistogram::Loop() {
    NativeCameraInterface::HistogramTables tables;
    std::vector<std::uint32_t> bins;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || pending_; });
        if (stopping_)
            return;
        const FramePtr frame = std::move(pending_);
        pending_.reset();
        // A callback set while the lock is open has no results from this pass, so it waits for the
        // next frame.
        const bool wantTables = bool(callback_), wantBins = bool(binCallback_);
        lock.unlock();
        if (wantTables)
            CountFrameHistogram(*frame, tables);
        std::uint32_t info = 0;
        if (wantBins)
            info = CountFrameBins(*frame, bins);
        lock.lock();
        // The callback is called under the lock, so once SetCallback withdrew it, it is never
        // called again; callbacks therefore must not call back into this unit.
        if (callback_ && wantTables) {
            ++counted_;
            callback_(tables);
        }
        if (binCallback_ && wantBins)
            binCallback_(bins.data(), info);
    }
}
