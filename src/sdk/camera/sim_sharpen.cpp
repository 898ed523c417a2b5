/*
 * Sharpens a frame in place; formats that MatType maps to -1, empty frames and strengths of zero
 * or less return untouched.
 */
#include "sdk/camera/sim_sharpen.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr double kBlurSigma = 1.5;

int MatType(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGB24:
        return CV_8UC3;
    case PixelFormat::RGB48:
        return CV_16UC3;
    case PixelFormat::MONO8:
        return CV_8UC1;
    case PixelFormat::MONO16:
        return CV_16UC1;
    default:
        return -1;
    }
}

} // namespace

void SharpenFrame(CameraFrame& frame, int strengthPercent) {
    const int type = MatType(frame.format);
    if (strengthPercent <= 0 || type < 0 || frame.pixels.empty())
        return;
    // This header wraps the frame's own bytes without copying, so the final addWeighted writes
    // straight into the frame.
    cv::Mat image(frame.height, frame.width, type, frame.pixels.data(), frame.stride);
    cv::Mat blurred;
    cv::GaussianBlur(image, blurred, cv::Size(), kBlurSigma);
    const double amount = strengthPercent / 100.0;
    // At 50 percent, a sample of 200 over a blurred 180 becomes 300 - 90 = 210.
    cv::addWeighted(image, 1.0 + amount, blurred, -amount, 0.0, image); // saturates at the type's range
}
