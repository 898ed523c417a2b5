#include "composite/video_frame_alignment.h"

#include "composite/edf_phase_correlation.h"
#include "image/packed_dib.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Larger frames are matched at a reduced size: the shift is still found to a fraction of a pixel.
constexpr int kMatchSide = 1024;
// Peaks of unrelated pictures stay below this (as focus stacking finds).
constexpr double kMinPeak = 0.05;

cv::Mat Wrap(const std::uint8_t* rows, int width, int height) {
    return cv::Mat(height, width, CV_8UC3, const_cast<std::uint8_t*>(rows), dib_stride(width, 24));
}

} // namespace

VideoFrameAligner::VideoFrameAligner(const std::uint8_t* reference, int width, int height)
    : width_(width), height_(height), factor_(std::min(1.0, double(kMatchSide) / std::max(width, height))) {
    reference_ = std::make_unique<EdfPhaseReference>(GreyOf(reference));
}

VideoFrameAligner::~VideoFrameAligner() = default;

cv::Mat VideoFrameAligner::GreyOf(const std::uint8_t* rows) const {
    cv::Mat grey;
    cv::cvtColor(Wrap(rows, width_, height_), grey, cv::COLOR_BGR2GRAY);
    if (factor_ < 1.0)
        cv::resize(grey, grey, cv::Size(), factor_, factor_, cv::INTER_AREA);
    cv::Mat f;
    grey.convertTo(f, CV_32F);
    return f;
}

bool VideoFrameAligner::AlignInPlace(std::uint8_t* frame) {
    const EdfPhaseMatch match = reference_->Match(GreyOf(frame));
    if (!(match.peak >= kMinPeak))
        return false;
    const cv::Point2d shift = match.shift / factor_;
    // A frame that did not move stays as it is.
    if (std::abs(shift.x) < 0.05 && std::abs(shift.y) < 0.05)
        return true;
    const cv::Mat move = (cv::Mat_<double>(2, 3) << 1, 0, shift.x, 0, 1, shift.y);
    cv::Mat image = Wrap(frame, width_, height_);
    cv::warpAffine(image, aligned_, move, image.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_REPLICATE);
    aligned_.copyTo(image);
    return true;
}
