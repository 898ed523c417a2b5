#include "sdk/capture/network_stream_source.h"

#include <algorithm>

namespace {

// A stream whose time stamps fall this far behind the clock (a stall, a late sender) is shown from
// the picture that arrived, not hurried through what piled up; one that jumps ahead is not waited for.
constexpr MediaTime kMaxLag = kMediaTimePerSecond;

} // namespace

NetworkStreamSource::NetworkStreamSource(std::string url, StreamOpenOptions options)
    : url_(std::move(url)), options_(options) {}

NetworkStreamSource::~NetworkStreamSource() {
    Stop();
}

bool NetworkStreamSource::Start(FrameCallback onFrame) {
    if (thread_.joinable())
        return false;
    onFrame_ = std::move(onFrame);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void NetworkStreamSource::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    reader_.Interrupt(); // a wait on the network ends now
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

Resolution NetworkStreamSource::VideoSize() const {
    std::lock_guard lock(mutex_);
    return size_;
}

std::int32_t NetworkStreamSource::StartFailureCode() const {
    std::lock_guard lock(mutex_);
    return failure_ != 0 ? failure_ : VideoFileError::kStartFailed;
}

std::string NetworkStreamSource::StartFailureDetail() const {
    std::lock_guard lock(mutex_);
    return failureDetail_;
}

bool NetworkStreamSource::WaitUntilDue(MediaTime t) {
    const auto now = std::chrono::steady_clock::now();
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(now - anchorClock_).count();
    const MediaTime ahead = t - anchor_ - since * 10; // the stream's time less the clock's
    if (!anchored_ || ahead < -kMaxLag || ahead > kMaxLag) {
        anchor_ = t;
        anchorClock_ = now;
        anchored_ = true;
    }
    const auto due = anchorClock_ + std::chrono::microseconds((t - anchor_) / 10);
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, due, [this] { return stopping_; });
    return !stopping_;
}

void NetworkStreamSource::Run() {
    const std::int32_t code = reader_.OpenStream(url_, options_);
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        failure_ = code;
        if (code == 0)
            size_ = {reader_.Width(), reader_.Height()};
        else
            failureDetail_ = reader_.FailureDetail();
    }
    if (code != 0) {
        if (events_.failed)
            events_.failed(code);
        return;
    }
    if (events_.opened)
        events_.opened(VideoSize());
    for (;;) {
        std::shared_ptr<CameraFrame> frame = ring_.Acquire();
        if (!frame)
            frame = std::make_shared<CameraFrame>(); // every ring buffer is still on screen somewhere
        MediaTime t = 0;
        if (!reader_.ReadFrame(*frame, &t) || !WaitUntilDue(t))
            return; // the end of the stream, silence, or a stop: the last picture stays
        frame->number = ++delivered_;
        ring_.Publish(frame);
        if (onFrame_)
            onFrame_(frame);
    }
}
