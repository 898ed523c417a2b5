/*
 * Connects a LiveStacker to a capture session in both directions. Feed converts each live frame to
 * 8-bit colour and adds it to the stacker; OnResult turns a stacked picture back into a frame and
 * passes it to the output the capture library supplied. Start and Stop order their steps around
 * these callbacks, which reach shared state through atomics and the output mutex.
 */
#include "sdk/capture/live_stacking.h"

#include "sdk/capture/frame_convert.h"

#include <cstring>
#include <utility>

namespace {

// The stacked picture as a frame the capture library shows and grabs.
FramePtr FrameOf(const cv::Mat& bgr) {
    // A new frame each time, since the receiver may still hold the last one.
    auto frame = std::make_shared<CameraFrame>();
    frame->Reshape(bgr.cols, bgr.rows, PixelFormat::RGB24, 8);
    // Copied row by row, because the matrix and the frame may pad their rows differently.
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(frame->row(y), bgr.ptr(y), std::size_t(bgr.cols) * 3);
    return frame;
}

} // namespace

CaptureLiveStack::CaptureLiveStack(StatusListener onStatusChanged)
    : onStatusChanged_(std::move(onStatusChanged)) {}

CaptureLiveStack::~CaptureLiveStack() {
    Stop();
}

bool CaptureLiveStack::Start(HVCORE capture, const LiveStackOptions& options) {
    Stop();
    if (!capture)
        return false;
    framesIn_ = 0;
    framesOut_ = 0;
    status_ = -1;
    capture_ = capture;
    stacker_ = std::make_unique<LiveStacker>(
        options.mode, options.subject,
        [this](LiveStackStatus status, const cv::Mat& stacked) { OnResult(status, stacked); });
    stacker_->SetAlign(options.align);
    stacker_->SetNumber(options.number);
    stacker_->Start();
    // Set before the tap is attached, as Feed ignores frames while this is null.
    feeding_ = stacker_.get();
    VcoreStackedOutput output;
    vcore_livestack(
        capture, [this](const FramePtr& frame) { Feed(frame); }, &output);
    // A stacked picture that arrives before this assignment is counted but not shown.
    std::lock_guard lock(outputMutex_);
    output_ = std::move(output);
    return true;
}

void CaptureLiveStack::Stop() {
    if (!stacker_)
        return;
    // Detached first: once the tap answers, no feed call runs and none comes.
    vcore_livestack(capture_, nullptr, nullptr);
    feeding_ = nullptr;
    {
        std::lock_guard lock(outputMutex_);
        // Cleared before the stacker stops, so a last result is no longer passed on.
        output_ = nullptr;
    }
    stacker_->Stop();
    stacker_.reset();
    capture_ = nullptr;
    status_ = -1;
}

void CaptureLiveStack::SetAlign(bool align) {
    if (stacker_)
        stacker_->SetAlign(align);
}

bool CaptureLiveStack::SetNumber(int number) {
    return stacker_ && stacker_->SetNumber(number);
}

std::optional<LiveStackStatus> CaptureLiveStack::Status() const {
    // -1 stands for no status yet.
    const int status = status_.load();
    return status < 0 ? std::nullopt : std::optional(LiveStackStatus(status));
}

void CaptureLiveStack::Feed(const FramePtr& frame) {
    LiveStacker* stacker = feeding_.load();
    if (!stacker || !frame)
        return;
    ++framesIn_;
    cv::Mat bgr = Colour8Of(*frame);
    // An 8-bit colour frame comes back as a view of the camera's buffer, which the source reuses.
    if (bgr.data == frame->pixels.data())
        bgr = bgr.clone();
    stacker->Add(bgr);
}

void CaptureLiveStack::OnResult(LiveStackStatus status, const cv::Mat& stacked) {
    if (status == LiveStackStatus::Stacked) {
        // An empty stacked picture changes neither the count nor the status.
        if (stacked.empty())
            return;
        ++framesOut_;
        std::lock_guard lock(outputMutex_);
        if (output_)
            output_(FrameOf(stacked));
    }
    // The exchange stores and compares in one step, so a repeated status is not told again.
    if (status_.exchange(int(status)) != int(status) && onStatusChanged_)
        onStatusChanged_(status);
}
