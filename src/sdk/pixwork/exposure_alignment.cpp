#include "sdk/pixwork/exposure_alignment.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// OpenCV's default search depth; on half-size copies it reaches twice as far in full-size pixels.
constexpr int kSearchBits = 6;
// Shots smaller than this on a side are searched at full size: halving leaves too little to match.
constexpr int kSmallestHalved = 64;
// Shots smaller than this on a side are not aligned: the bitmap pyramid has no room.
constexpr int kSmallestAligned = 16;
// One bitmap level: a single step of one pixel either way.
constexpr int kRefineBits = 2;

cv::Mat GreyOf(const cv::Mat& bgr) {
    cv::Mat grey(bgr.size(), CV_8U);
    cv::parallel_for_(cv::Range(0, bgr.rows), [&](const cv::Range& band) {
        cv::Mat rows = grey.rowRange(band);
        cv::cvtColor(bgr.rowRange(band), rows, cv::COLOR_BGR2GRAY);
    });
    return grey;
}

cv::Mat HalfOf(const cv::Mat& grey) {
    cv::Mat half;
    cv::resize(grey, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    return half;
}

// The shift that lays `other` onto `base` (full size greys), searched at half size and refined on
// the middle half of the picture.
cv::Point ShiftBetween(const cv::Mat& base, const cv::Mat& baseHalf, const cv::Mat& other) {
    if (baseHalf.empty())
        return cv::createAlignMTB(kSearchBits)->calculateShift(base, other);
    const cv::Point coarse = cv::createAlignMTB(kSearchBits)->calculateShift(baseHalf, HalfOf(other)) * 2;
    const cv::Size margin(base.cols / 4, base.rows / 4);
    if (std::abs(coarse.x) >= margin.width || std::abs(coarse.y) >= margin.height)
        return coarse;
    const cv::Rect middle(margin.width, margin.height, base.cols - 2 * margin.width,
                          base.rows - 2 * margin.height);
    const cv::Point fine =
        cv::createAlignMTB(kRefineBits)->calculateShift(base(middle), other(middle - coarse));
    return coarse + fine;
}

// The shot moved by `shift`; the strip the move uncovers repeats the shot's edge, so that it brings
// neither a black band nor a false edge into the merge, and the picture keeps its size.
} // namespace

cv::Mat ShiftedShot(const cv::Mat& shot, cv::Point shift) {
    const int dx = std::clamp(shift.x, 1 - shot.cols, shot.cols - 1);
    const int dy = std::clamp(shift.y, 1 - shot.rows, shot.rows - 1);
    const cv::Rect kept(std::max(0, -dx), std::max(0, -dy), shot.cols - std::abs(dx),
                        shot.rows - std::abs(dy));
    cv::Mat out;
    cv::copyMakeBorder(shot(kept), out, std::max(0, dy), std::max(0, -dy), std::max(0, dx), std::max(0, -dx),
                       cv::BORDER_REPLICATE);
    return out;
}

std::vector<cv::Point> ExposureShifts(const std::vector<cv::Mat>& shots) {
    std::vector<cv::Point> shifts(shots.size());
    if (shots.size() < 2 || std::min(shots.front().cols, shots.front().rows) < kSmallestAligned)
        return shifts;
    const std::size_t pivot = shots.size() / 2;
    const cv::Mat base = GreyOf(shots[pivot]);
    const cv::Mat baseHalf = std::min(base.cols, base.rows) >= kSmallestHalved ? HalfOf(base) : cv::Mat();
    for (std::size_t i = 0; i < shots.size(); ++i)
        if (i != pivot)
            shifts[i] = ShiftBetween(base, baseHalf, GreyOf(shots[i]));
    return shifts;
}

void AlignExposures(std::vector<cv::Mat>& shots) {
    const std::vector<cv::Point> shifts = ExposureShifts(shots);
    for (std::size_t i = 0; i < shots.size(); ++i)
        if (shifts[i] != cv::Point())
            shots[i] = ShiftedShot(shots[i], shifts[i]);
}
