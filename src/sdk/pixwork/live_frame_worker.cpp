/*
 * Passes frames to one worker thread through a single slot, waiting_, which mutex_ guards together
 * with stopping_; wake_ signals a change to either.
 */
#include "sdk/pixwork/live_frame_worker.h"

#include <utility>

LiveFrameWorker::LiveFrameWorker(Work work) : work_(std::move(work)), thread_([this] { Run(); }) {}

LiveFrameWorker::~LiveFrameWorker() {
    Stop();
}

void LiveFrameWorker::Offer(const cv::Mat& frame) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        waiting_ = frame;
    }
    wake_.notify_one();
}

void LiveFrameWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.release();
    }
    wake_.notify_one();
    // After the first join the thread is no longer joinable, so the destructor can follow an
    // explicit Stop.
    if (thread_.joinable())
        thread_.join();
}

void LiveFrameWorker::Run() {
    for (;;) {
        cv::Mat frame;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_)
                return;
            frame = std::move(waiting_);
            waiting_ = cv::Mat();
        }
        // The lock is already released here, so Offer can replace waiting_ while work_ runs.
        work_(frame);
    }
}
