#include "composite/live_stitcher.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Phase correlation's peak height below which a move is not trusted, and below which the frame is
// taken as lost (moved too far or onto a featureless area).
constexpr double kTrusted = 0.12;
constexpr double kLost = 0.05;
// Correlation runs on frames no wider than this: enough for a stage moving a few pixels per frame.
constexpr int kReducedWidth = 480;
// A place this close to a whole pixel is pasted without resampling.
constexpr double kWholePixel = 0.05;

cv::Mat FeatherOf(cv::Size size) {
    // Weight rises linearly over the outer eighth of each side.
    cv::Mat weight(size, CV_32F);
    const float rampX = std::max(1.0f, size.width / 8.0f);
    const float rampY = std::max(1.0f, size.height / 8.0f);
    for (int y = 0; y < size.height; ++y) {
        float* row = weight.ptr<float>(y);
        const float wy = std::min(1.0f, (std::min(y, size.height - 1 - y) + 1) / rampY);
        for (int x = 0; x < size.width; ++x)
            row[x] = std::min(wy, std::min(1.0f, (std::min(x, size.width - 1 - x) + 1) / rampX));
    }
    return weight;
}

cv::Point Rounded(cv::Point2d p) {
    return {int(std::lround(p.x)), int(std::lround(p.y))};
}

} // namespace

// Frame-to-frame moves add up their small errors; measuring the frame once more against the
// painted canvas where it was predicted ties it to everything placed before.
cv::Point2d LiveStitcher::AgainstCanvas(const cv::Mat& grey, cv::Point2d predicted) const {
    const cv::Rect place(Rounded(predicted), frame_);
    if ((place & cv::Rect(0, 0, canvas_.cols, canvas_.rows)) != place)
        return predicted;
    if (cv::countNonZero(covered_(place)) < place.area() * 6 / 10)
        return predicted;
    double response = 0;
    const cv::Point2d shift = cv::phaseCorrelate(Reduced(canvas_(place)), grey, window_, &response);
    if (response < kTrusted || std::abs(shift.x) > 2 || std::abs(shift.y) > 2)
        return predicted;
    return cv::Point2d(place.tl()) - shift * double(reduction_);
}

LiveStitcher::LiveStitcher(cv::Size frame) : frame_(frame) {
    reduction_ = std::max(1, (frame.width + kReducedWidth - 1) / kReducedWidth);
    canvas_ = cv::Mat::zeros(frame.height * 4, frame.width * 4, CV_8UC3);
    covered_ = cv::Mat::zeros(canvas_.size(), CV_8U);
    feather_ = FeatherOf(frame);
    unfeathered_ = cv::boundingRect(feather_ == 1.0f);
    cv::createHanningWindow(window_, Reduced(cv::Mat::zeros(frame, CV_8UC3)).size(), CV_32F);
    position_ = {1.5 * frame.width, 1.5 * frame.height};
}

cv::Mat LiveStitcher::Reduced(const cv::Mat& frame) const {
    cv::Mat grey, small, result;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    if (reduction_ > 1)
        cv::resize(grey, small, cv::Size(frame.cols / reduction_, frame.rows / reduction_), 0, 0,
                   cv::INTER_AREA);
    else
        small = grey;
    small.convertTo(result, CV_32F);
    return result;
}

LiveStitchUpdate LiveStitcher::Feed(const cv::Mat& frame) {
    LiveStitchUpdate update;
    update.canvas = canvas_.size();
    update.frameTopLeft = cv::Point(int(std::lround(position_.x)), int(std::lround(position_.y)));
    if (frame.size() != frame_ || frame.type() != CV_8UC3)
        return update;
    cv::Mat grey = Reduced(frame);
    if (placedAny_) {
        double response = 0;
        const cv::Point2d shift = cv::phaseCorrelate(lastGrey_, grey, window_, &response);
        update.matchPercent = 100.0 * response;
        if (response < kLost) {
            update.status = LiveStitchStatus::Lost;
            return update;
        }
        if (response < kTrusted) {
            update.status = LiveStitchStatus::Uncertain;
            return update;
        }
        // The picture moves one way when the stage moves the other: the frame's place goes back.
        position_ -= shift * double(reduction_);
        update.status = LiveStitchStatus::Placed;
    } else {
        update.status = LiveStitchStatus::Placed;
    }
    GrowToHold(cv::Rect(Rounded(position_), frame_), update);
    if (placedAny_) {
        position_ = AgainstCanvas(grey, position_);
        GrowToHold(cv::Rect(Rounded(position_), frame_), update);
    }
    const cv::Point at = Rounded(position_);
    update.nothingNew = placedAny_ && cv::countNonZero(covered_(cv::Rect(at, frame_))) == frame_.area();
    Paste(frame, position_);
    lastGrey_ = grey;
    placedAny_ = true;
    update.canvas = canvas_.size();
    update.frameTopLeft = at;
    update.contentChanged = true;
    return update;
}

void LiveStitcher::GrowToHold(cv::Rect place, LiveStitchUpdate& update) {
    const cv::Rect inside(0, 0, canvas_.cols, canvas_.rows);
    if ((place & inside) == place)
        return;
    // Grow by a whole frame on each side that is crossed, so a steady pan grows the canvas rarely.
    const int left = place.x < 0 ? frame_.width - place.x : 0;
    const int top = place.y < 0 ? frame_.height - place.y : 0;
    const int right = place.br().x > canvas_.cols ? place.br().x - canvas_.cols + frame_.width : 0;
    const int bottom = place.br().y > canvas_.rows ? place.br().y - canvas_.rows + frame_.height : 0;
    cv::copyMakeBorder(canvas_, canvas_, top, bottom, left, right, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    cv::copyMakeBorder(covered_, covered_, top, bottom, left, right, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    position_ += cv::Point2d(left, top);
    update.sizeChanged = true;
}

// Pasted at the rounded place, the frame would tie the next one, measured against the canvas, to
// that rounding: a steady pan of a fractional step would drift by it at every frame. The frame is
// shifted by the fraction first.
void LiveStitcher::Paste(const cv::Mat& source, cv::Point2d at) {
    const cv::Point whole = Rounded(at);
    const cv::Point2d rest = at - cv::Point2d(whole);
    cv::Mat frame = source;
    if (std::abs(rest.x) > kWholePixel || std::abs(rest.y) > kWholePixel)
        cv::warpAffine(source, frame, cv::Matx23d(1, 0, rest.x, 0, 1, rest.y), frame_, cv::INTER_LINEAR,
                       cv::BORDER_REPLICATE);
    const cv::Rect place(whole, frame_);
    cv::Mat target = canvas_(place);
    cv::Mat covered = covered_(place);
    const auto blend = [&](int y, int from, int to) {
        const cv::Vec3b* src = frame.ptr<cv::Vec3b>(y);
        const float* weight = feather_.ptr<float>(y);
        const std::uint8_t* painted = covered.ptr<std::uint8_t>(y);
        cv::Vec3b* dst = target.ptr<cv::Vec3b>(y);
        for (int x = from; x < to; ++x) {
            const float w = painted[x] ? weight[x] : 1.0f;
            for (int c = 0; c < 3; ++c)
                dst[x][c] = cv::saturate_cast<std::uint8_t>(w * src[x][c] + (1.0f - w) * dst[x][c]);
        }
    };
    // Where the new frame weighs fully it is copied; only the feathered rim is blended.
    for (int y = 0; y < frame_.height; ++y) {
        if (y < unfeathered_.y || y >= unfeathered_.br().y) {
            blend(y, 0, frame_.width);
            continue;
        }
        blend(y, 0, unfeathered_.x);
        blend(y, unfeathered_.br().x, frame_.width);
    }
    frame(unfeathered_).copyTo(target(unfeathered_));
    covered.setTo(255);
}

cv::Mat LiveStitcher::Panorama(bool autoCrop) const {
    if (!placedAny_)
        return {};
    if (!autoCrop)
        return canvas_.clone();
    return canvas_(cv::boundingRect(covered_)).clone();
}
