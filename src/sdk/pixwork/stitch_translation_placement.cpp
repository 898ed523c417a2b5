#include "sdk/pixwork/stitch_translation_placement.h"

#include "sdk/pixwork/band_limited_phase_correlation.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <optional>

namespace {

// Overlaps thinner than this carry too little for a reliable correlation peak.
constexpr int kMinOverlap = 24;
// A refinement further than this from the features' estimate is a false peak.
constexpr double kMaxCorrection = 4.0;
// Pairs that keep the features' estimate count for less in the fit.
constexpr double kUnrefinedWeight = 0.05;
// A correlation peak this strong confirms a pair the features join without confidence (unrelated
// images peak near 0.05).
constexpr double kConfirmingResponse = 0.3;
// The band-limited peak lies this near OpenCV's when both found the same one.
constexpr double kSamePeak = 1.0;

// The largest even length up to `length` that the DFT takes unpadded: phaseCorrelate pads to an
// optimal DFT size and reads the shift from that size's middle, which is half a pixel off when odd.
int EvenDftLength(int length) {
    for (int n = length - length % 2; n >= 2; n -= 2)
        if (cv::getOptimalDFTSize(n) == n)
            return n;
    return 0;
}

struct RefinedOffset {
    cv::Point2d offset;
    double weight = kUnrefinedWeight;
    double response = 0;
};

RefinedOffset Refine(const cv::Mat& first, const cv::Mat& second, cv::Point2d estimate) {
    const cv::Point rounded(int(std::lround(estimate.x)), int(std::lround(estimate.y)));
    const cv::Rect shared = cv::Rect(0, 0, first.cols, first.rows) & cv::Rect(rounded, second.size());
    const cv::Size size(EvenDftLength(shared.width), EvenDftLength(shared.height));
    if (size.width < kMinOverlap || size.height < kMinOverlap)
        return {estimate, kUnrefinedWeight};
    const cv::Rect overlap(
        shared.tl() + cv::Point(shared.width - size.width, shared.height - size.height) / 2, size);
    cv::Mat a, b;
    first(overlap).convertTo(a, CV_32F);
    second(overlap - rounded).convertTo(b, CV_32F);
    cv::Mat window;
    cv::createHanningWindow(window, a.size(), CV_32F);
    double response = 0;
    cv::Point2d shift = cv::phaseCorrelate(a, b, window, &response);
    // OpenCV's peak finds the pixel and the response; its fraction is pulled toward a whole pixel.
    if (const std::optional<cv::Point2d> fine = BandLimitedPhaseShift(a, b, window);
        fine && cv::norm(*fine - shift) < kSamePeak)
        shift = *fine;
    // b is a moved by -shift: the residual of the rounded offset.
    const cv::Point2d refined = cv::Point2d(rounded) - shift;
    if (!std::isfinite(shift.x) || !std::isfinite(shift.y) || cv::norm(refined - estimate) > kMaxCorrection)
        return {estimate, kUnrefinedWeight};
    return {refined, 1.0, response};
}

} // namespace

std::vector<TileOffset> RefineTileOffsets(const std::vector<cv::Mat>& greys,
                                          const std::vector<TileOffset>& pairs) {
    std::vector<RefinedOffset> refined(pairs.size());
    cv::parallel_for_(cv::Range(0, int(pairs.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const TileOffset& p = pairs[std::size_t(i)];
            refined[std::size_t(i)] =
                Refine(greys[std::size_t(p.first)], greys[std::size_t(p.second)], p.offset);
        }
    });
    std::vector<TileOffset> kept;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const RefinedOffset& r = refined[i];
        if (!pairs[i].confident && (r.weight < 1 || r.response < kConfirmingResponse))
            continue;
        kept.push_back({pairs[i].first, pairs[i].second, r.offset, pairs[i].confident, r.weight});
    }
    return kept;
}

std::vector<cv::Point2d> FitTilePlaces(int count, const std::vector<TileOffset>& refined) {
    const int n = count;
    std::vector<cv::Point2d> places(static_cast<std::size_t>(n), cv::Point2d(0, 0));
    if (n < 2)
        return places;
    const std::vector<TileOffset>& pairs = refined;
    // Normal equations of sum w (x_second - x_first - offset)^2 with tile 0 held at the origin;
    // a tile no pair reaches is held by a unit diagonal.
    cv::Mat normal = cv::Mat::zeros(n - 1, n - 1, CV_64F), right = cv::Mat::zeros(n - 1, 2, CV_64F);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const int a = pairs[i].first - 1, b = pairs[i].second - 1;
        const double w = pairs[i].weight;
        const cv::Point2d d = pairs[i].offset;
        if (a >= 0) {
            normal.at<double>(a, a) += w;
            right.at<double>(a, 0) -= w * d.x;
            right.at<double>(a, 1) -= w * d.y;
        }
        if (b >= 0) {
            normal.at<double>(b, b) += w;
            right.at<double>(b, 0) += w * d.x;
            right.at<double>(b, 1) += w * d.y;
        }
        if (a >= 0 && b >= 0) {
            normal.at<double>(a, b) -= w;
            normal.at<double>(b, a) -= w;
        }
    }
    for (int i = 0; i < n - 1; ++i)
        if (normal.at<double>(i, i) == 0)
            normal.at<double>(i, i) = 1;
    cv::Mat solved;
    if (!cv::solve(normal, right, solved, cv::DECOMP_CHOLESKY) &&
        !cv::solve(normal, right, solved, cv::DECOMP_SVD))
        return places;
    for (int i = 1; i < n; ++i)
        places[std::size_t(i)] = {solved.at<double>(i - 1, 0), solved.at<double>(i - 1, 1)};
    return places;
}
