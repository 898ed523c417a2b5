/*
 * Drives a simulated focus motor one frame at a time. Start resets the search, then the caller
 * feeds OnFrame the sharpness measured at the motor's position, for instance from FrameSharpness,
 * and moves the motor to the position returned. The best position so far anchors each next step,
 * and Finish decides between focused and out of focus. The class has no lock of its own.
 */
#include "sdk/camera/sim_autofocus.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// Halving runs 96, 48, 24, 12, 6, 3, so the fifth frame without improvement ends the search.
constexpr int kFirstStep = 96;
constexpr int kLastStep = 6;
constexpr int kMaxSearchFrames = 80;
// A search whose sharpest frame is not this much sharper than its dullest found nothing to focus on.
constexpr double kLeastContrast = 1.15;
// Continuous mode searches again once the sharpness falls below this share of the focused one.
constexpr double kRefocusShare = 0.75;

int Clamp(int position) {
    return std::clamp(position, SimAutofocus::kMinPosition, SimAutofocus::kMaxPosition);
}

} // namespace

int SimAutofocus::Start(int position, bool continuous) {
    continuous_ = continuous;
    state_ = SimFocusState::Searching;
    step_ = kFirstStep;
    // Heads for the farther end of the travel: 700 starts downwards, 500 upwards.
    direction_ = position > (kMinPosition + kMaxPosition) / 2 ? -1 : 1;
    bestPosition_ = position;
    // A negative best marks that no frame has been measured yet, so the first one becomes both
    // best and lowest.
    bestSharpness_ = -1;
    lowestSharpness_ = 0;
    frames_ = 0;
    return position;
}

void SimAutofocus::Stop() {
    state_ = SimFocusState::Idle;
    continuous_ = false;
}

int SimAutofocus::Finish() {
    // With a lowest of 10 the best must exceed 11.5. An entirely flat picture of sharpness 0 also
    // fails, as 0 > 0 is false.
    const bool contrast = bestSharpness_ > lowestSharpness_ * kLeastContrast;
    state_ = contrast ? SimFocusState::Focused : SimFocusState::OutOfFocus;
    focusedSharpness_ = bestSharpness_;
    return bestPosition_;
}

int SimAutofocus::OnFrame(int position, double sharpness) {
    // Only a focused search restarts by itself; one that ended out of focus holds its position
    // until Start is called.
    if (state_ == SimFocusState::Focused && continuous_) {
        if (sharpness < focusedSharpness_ * kRefocusShare)
            return Start(position, true);
        return position;
    }
    if (state_ != SimFocusState::Searching)
        return position;
    ++frames_;
    lowestSharpness_ = bestSharpness_ < 0 ? sharpness : std::min(lowestSharpness_, sharpness);
    if (sharpness > bestSharpness_) {
        bestSharpness_ = sharpness;
        bestPosition_ = position;
    } else {
        // Past the peak: turn back towards the sharpest position with a finer step.
        direction_ = -direction_;
        step_ /= 2;
    }
    if (step_ < kLastStep || frames_ >= kMaxSearchFrames)
        return Finish();
    // Steps from the best position, not the current one. If 400 was best and 496 is duller, the
    // next target is 400 - 48 = 352.
    int next = Clamp(bestPosition_ + direction_ * step_);
    if (next == bestPosition_) { // at an end of the travel: search the other way
        direction_ = -direction_;
        next = Clamp(bestPosition_ + direction_ * step_);
    }
    return next;
}

double FrameSharpness(const CameraFrame& frame) {
    int type = -1;
    switch (frame.format) {
    case PixelFormat::RGB24:
        type = CV_8UC3;
        break;
    case PixelFormat::RGB48:
        type = CV_16UC3;
        break;
    case PixelFormat::MONO8:
    case PixelFormat::RAW8:
        type = CV_8UC1;
        break;
    case PixelFormat::MONO16:
    case PixelFormat::RAW16:
        type = CV_16UC1;
        break;
    }
    // The size limit leaves the centre crop at least 4 by 4 pixels for the gradient.
    if (frame.pixels.empty() || frame.width < 8 || frame.height < 8)
        return 0;
    // Wraps the frame's pixels without copying; they are only read, which makes the const_cast
    // acceptable.
    const cv::Mat image(frame.height, frame.width, type, const_cast<std::uint8_t*>(frame.pixels.data()),
                        frame.stride);
    const cv::Mat centre =
        image(cv::Rect(frame.width / 4, frame.height / 4, frame.width / 2, frame.height / 2));
    cv::Mat grey;
    if (centre.channels() == 3)
        cv::cvtColor(centre, grey, cv::COLOR_BGR2GRAY);
    else
        grey = centre;
    cv::Mat gx, gy;
    cv::Sobel(grey, gx, CV_32F, 1, 0);
    cv::Sobel(grey, gy, CV_32F, 0, 1);
    return cv::mean(gx.mul(gx) + gy.mul(gy))[0];
}
