#include "sdk/pixwork/pxwk_livestack.h"

#include <utility>

LiveStacker::LiveStacker(LiveStackMode mode, LiveStackSubject subject, LiveStackResultCallback callback)
    : mode_(mode), subject_(subject), callback_(std::move(callback)) {}

LiveStacker::~LiveStacker() {
    Stop();
}

void LiveStacker::SetAlign(bool align) {
    align_.store(align);
}

bool LiveStacker::SetNumber(int number) {
    if (number < kLiveStackMinimumNumber || number > kLiveStackMaximumNumber)
        return false;
    number_.store(number);
    return true;
}

void LiveStacker::Start() {
    std::lock_guard lock(mutex_);
    if (worker_.joinable())
        return;
    stopping_ = false;
    worker_ = std::thread([this] { Run(); });
}

void LiveStacker::Add(const cv::Mat& bgr) {
    {
        std::lock_guard lock(mutex_);
        if (!worker_.joinable() || stopping_)
            return;
        waiting_ = bgr;
    }
    wake_.notify_one();
}

void LiveStacker::Stop() {
    std::thread worker;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.release();
        worker = std::move(worker_);
    }
    wake_.notify_one();
    if (worker.joinable())
        worker.join();
}

void LiveStacker::Run() {
    LiveStackEngine engine({mode_, subject_, align_.load(), number_.load()});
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
        // Alignment and number may change while stacking; mode and subject are fixed at the start.
        engine.SetAlign(align_.load());
        engine.SetNumber(number_.load());
        cv::Mat stacked;
        const LiveStackStatus status = engine.Add(frame, stacked);
        if (callback_)
            callback_(status, stacked);
    }
}
