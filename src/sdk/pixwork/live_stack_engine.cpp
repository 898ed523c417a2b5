#include "sdk/pixwork/live_stack_engine.h"

#include "sdk/pixwork/brightness_centroid.h"
#include "sdk/pixwork/star_detection.h"
#include "sdk/pixwork/star_matching.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

constexpr double kBrightestSample = 255.0;

// Enough stars to vote with and to fit the transform; more only cost time.
constexpr int kStarsKept = 40;

cv::Mat GreyOf(const cv::Mat& bgr) {
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

} // namespace

LiveStackEngine::LiveStackEngine(const LiveStackOptions& options) : options_(options) {
    SetNumber(options.number);
}

void LiveStackEngine::SetNumber(int number) {
    options_.number = std::clamp(number, kLiveStackMinimumNumber, kLiveStackMaximumNumber);
}

LiveStackStatus LiveStackEngine::Align(const cv::Mat& frame, cv::Mat& aligned) {
    const cv::Mat grey = GreyOf(frame);
    const bool first = referenceGrey_.empty();
    cv::Mat transform;
    if (options_.subject == LiveStackSubject::DeepSky) {
        std::vector<DetectedStar> stars = FindStars(grey, kStarsKept);
        if (first) {
            if (int(stars.size()) < kMinimumMatchedStars)
                return LiveStackStatus::TooFewStars;
            referenceStars_ = std::move(stars);
        } else {
            switch (MatchStars(referenceStars_, stars, transform)) {
            case StarMatchResult::TooFewStars:
                return LiveStackStatus::TooFewStars;
            case StarMatchResult::NoMatches:
                return LiveStackStatus::NoMatches;
            case StarMatchResult::Matched:
                break;
            }
        }
    } else {
        const std::optional<cv::Point2d> centre = BrightnessCentroid(grey);
        if (!centre)
            return LiveStackStatus::NotTaken;
        if (first)
            referenceCentre_ = *centre;
        else
            transform = (cv::Mat_<double>(2, 3) << 1, 0, referenceCentre_.x - centre->x, 0, 1,
                         referenceCentre_.y - centre->y);
    }
    if (first) {
        referenceGrey_ = grey;
        aligned = frame;
        return LiveStackStatus::Stacked;
    }
    // Edges the move uncovers repeat the frame's border rather than fade the mean towards black.
    cv::warpAffine(frame, aligned, transform, frame.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return LiveStackStatus::Stacked;
}

LiveStackStatus LiveStackEngine::Add(const cv::Mat& frame, cv::Mat& stacked) {
    if (frame.empty() || frame.type() != CV_8UC3 || (!mean_.empty() && frame.size() != mean_.size()))
        return LiveStackStatus::NotTaken;
    cv::Mat aligned = frame;
    if (options_.align) {
        const LiveStackStatus status = Align(frame, aligned);
        if (status != LiveStackStatus::Stacked)
            return status;
    }
    held_ = std::min(held_ + 1, options_.number);
    if (mean_.empty()) {
        aligned.convertTo(mean_, CV_32FC3);
    } else {
        // mean += (frame - mean) / held: the plain mean while filling, then weight 1/N.
        const double weight = 1.0 / held_;
        cv::addWeighted(mean_, 1.0 - weight, aligned, weight, 0.0, mean_, CV_32F);
    }
    mean_.convertTo(stacked, CV_8UC3, DisplayGain());
    return LiveStackStatus::Stacked;
}

double LiveStackEngine::DisplayGain() const {
    if (options_.mode != LiveStackMode::Additive)
        return 1.0;
    // The sum of the frames held, scaled down just enough that its brightest sample still fits in
    // 8 bits: a faint sky brightens by the frame count, a well exposed scene keeps its range.
    double brightest = 0;
    cv::minMaxLoc(mean_.reshape(1), nullptr, &brightest);
    const double sum = brightest * held_;
    return sum > kBrightestSample ? kBrightestSample / brightest : double(held_);
}
