/*
 * Builds a composite by comparing each frame's smoothed sharpness map with the highest values seen
 * so far and copying the pixels that win. The first frame becomes composite_ and its map best_;
 * later frames update both from one mask, so they stay in step. MeanFocusMeasure is a separate
 * whole-image score that shares no state with the stack.
 */
#include "composite/live_focus_stack.h"

#include <opencv2/imgproc.hpp>

namespace {

// The measure is smoothed over a neighbourhood so that noise does not pick single pixels.
constexpr int kWindow = 9;
// Sharpness is judged on frames no wider than this; the choice is carried back to full size.
constexpr int kMeasureWidth = 1024;

LiveFocusMeasure MeasureOf(int value) {
    return value == 1   ? LiveFocusMeasure::Tenengrad
           : value == 2 ? LiveFocusMeasure::Variance
                        : LiveFocusMeasure::Laplacian;
}

} // namespace

LiveFocusStack::LiveFocusStack(int measure) : measure_(MeasureOf(measure)) {}

cv::Mat LiveFocusStack::Sharpness(const cv::Mat& frame) const {
    cv::Mat grey, measure;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    // A 2048 by 1536 frame is judged at 1024 by 768; narrower frames keep their size.
    if (frame.cols > kMeasureWidth)
        cv::resize(grey, grey, cv::Size(kMeasureWidth, frame.rows * kMeasureWidth / frame.cols), 0, 0,
                   cv::INTER_AREA);
    // Float keeps squares and negative derivatives from being clipped to 8 bits.
    grey.convertTo(grey, CV_32F);
    switch (measure_) {
    case LiveFocusMeasure::Tenengrad: {
        cv::Mat gx, gy;
        cv::Sobel(grey, gx, CV_32F, 1, 0);
        cv::Sobel(grey, gy, CV_32F, 0, 1);
        measure = gx.mul(gx) + gy.mul(gy);
        break;
    }
    case LiveFocusMeasure::Variance: {
        cv::Mat mean, meanOfSquares;
        cv::boxFilter(grey, mean, CV_32F, cv::Size(kWindow, kWindow));
        cv::boxFilter(grey.mul(grey), meanOfSquares, CV_32F, cv::Size(kWindow, kWindow));
        // The mean of squares minus the squared mean is the variance: equal parts of 10 and 20
        // give 250 - 225 = 25. It is already averaged over the window, so it skips the filter
        // below.
        return meanOfSquares - mean.mul(mean);
    }
    case LiveFocusMeasure::Laplacian:
        cv::Laplacian(grey, measure, CV_32F);
        // Taken before smoothing, or positive and negative responses would cancel out.
        measure = cv::abs(measure);
        break;
    }
    cv::boxFilter(measure, measure, CV_32F, cv::Size(kWindow, kWindow));
    return measure;
}

bool LiveFocusStack::Feed(const cv::Mat& frame) {
    if (frame.empty() || frame.type() != CV_8UC3)
        return false;
    if (!composite_.empty() && frame.size() != composite_.size())
        return false;
    cv::Mat sharpness = Sharpness(frame);
    ++frames_;
    if (composite_.empty()) {
        composite_ = frame.clone();
        best_ = sharpness;
        return true;
    }
    cv::Mat sharper, sharperFull;
    // Strictly greater, so a tie keeps the earlier frame's colour and a repeated frame changes
    // nothing.
    cv::compare(sharpness, best_, sharper, cv::CMP_GT);
    if (cv::countNonZero(sharper) == 0)
        return false;
    sharpness.copyTo(best_, sharper);
    // Nearest neighbour keeps the mask at 0 or 255; blended edge values would be non-zero and
    // widen the copied area.
    if (sharper.size() != frame.size())
        cv::resize(sharper, sharperFull, frame.size(), 0, 0, cv::INTER_NEAREST);
    else
        sharperFull = sharper;
    frame.copyTo(composite_, sharperFull);
    return true;
}

double MeanFocusMeasure(const cv::Mat& bgr) {
    cv::Mat grey, laplacian;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    cv::Laplacian(grey, laplacian, CV_32F);
    return cv::mean(cv::abs(laplacian))[0];
}
