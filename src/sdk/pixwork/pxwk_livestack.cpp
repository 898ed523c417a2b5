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
    if (worker_)
        return;
    // Mode and subject are fixed for the run; alignment and number are read at every frame.
    engine_ =
        std::make_unique<LiveStackEngine>(LiveStackOptions{mode_, subject_, align_.load(), number_.load()});
    worker_ = std::make_unique<LiveFrameWorker>([this](const cv::Mat& frame) { Stack(frame); });
}

void LiveStacker::Add(const cv::Mat& bgr) {
    std::lock_guard lock(mutex_);
    if (worker_)
        worker_->Offer(bgr);
}

void LiveStacker::Stop() {
    std::unique_ptr<LiveFrameWorker> worker;
    {
        std::lock_guard lock(mutex_);
        worker = std::move(worker_);
    }
    // Joined outside the lock, so that a frame offered meanwhile is only dropped.
    worker.reset();
}

void LiveStacker::Stack(const cv::Mat& frame) {
    engine_->SetAlign(align_.load());
    engine_->SetNumber(number_.load());
    cv::Mat stacked;
    const LiveStackStatus status = engine_->Add(frame, stacked);
    if (callback_)
        callback_(status, stacked);
}
