/*
 * Finds stars as small bright blobs above an estimated sky. FindStars blurs the frame, has
 * MeasureSky read level and noise from the blurred copy, and thresholds that copy into labelled
 * blobs. Centre and flux are then summed from the unblurred frame, so the blur decides which
 * pixels belong to a star but not their weight.
 */
#include "sdk/pixwork/star_detection.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>

namespace {

// The value at which the histogram's running count reaches `rank`.
int HistogramRank(const std::array<int, 256>& histogram, long long rank) {
    long long seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[std::size_t(v)];
        // Ranks count from zero: for the values 1 1 2 7 9 and rank 2, the count passes 2 at value
        // 2, the median.
        if (seen > rank)
            return v;
    }
    return 255;
}

constexpr float kDetectionSigmas = 5.0f;
// Below this the noise is taken as this: a clean synthetic sky would otherwise turn every bump into a star.
constexpr float kMinimumSigma = 1.0f;
// Larger blobs are nebula or a planet, not stars to match.
constexpr int kMaximumStarArea = 400;

} // namespace

SkyLevel MeasureSky(const cv::Mat& grey) {
    std::array<int, 256> histogram{};
    for (int y = 0; y < grey.rows; ++y) {
        const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x)
            ++histogram[row[x]];
    }
    const long long half = (long long)grey.total() / 2;
    const int median = HistogramRank(histogram, half);
    // The deviations need no second pass over the pixels: each value's count moves to the bin of
    // its distance from the median, so with median 20 both 18 and 22 land in bin 2.
    std::array<int, 256> deviations{};
    for (int v = 0; v < 256; ++v)
        deviations[std::size_t(std::abs(v - median))] += histogram[std::size_t(v)];
    const int mad = HistogramRank(deviations, half);
    return {float(median), std::max(kMinimumSigma, 1.4826f * float(mad))};
}

std::vector<DetectedStar> FindStars(const cv::Mat& grey, int maxStars) {
    if (grey.empty() || grey.type() != CV_8UC1)
        return {};
    cv::Mat smooth;
    cv::GaussianBlur(grey, smooth, cv::Size(3, 3), 0.8);
    const SkyLevel sky = MeasureSky(smooth);
    const double threshold = sky.median + kDetectionSigmas * sky.sigma;
    cv::Mat mask;
    // The threshold passes only values above it, so the cap of 254 still lets 255 through under a
    // bright sky.
    cv::threshold(smooth, mask, std::min(threshold, 254.0), 255, cv::THRESH_BINARY);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    std::vector<DetectedStar> stars;
    // Label 0 is the background.
    for (int i = 1; i < count; ++i) {
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        if (area > kMaximumStarArea)
            continue;
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        double sum = 0, sx = 0, sy = 0;
        for (int y = box.y; y < box.y + box.height; ++y) {
            const int* label = labels.ptr<int>(y);
            const std::uint8_t* value = grey.ptr<std::uint8_t>(y);
            for (int x = box.x; x < box.x + box.width; ++x) {
                if (label[x] != i)
                    continue;
                // A pixel raised by the blur may itself lie below the sky; it then weighs nothing.
                // Weights 10 at x = 4 and 30 at x = 5 put the centre at 4.75.
                const double w = std::max(0.0, double(value[x]) - sky.median);
                sum += w;
                sx += w * x;
                sy += w * y;
            }
        }
        // Without any weight the centroid would divide by zero.
        if (sum <= 0)
            continue;
        stars.push_back({cv::Point2f(float(sx / sum), float(sy / sum)), float(sum)});
    }
    std::sort(stars.begin(), stars.end(),
              [](const DetectedStar& a, const DetectedStar& b) { return a.flux > b.flux; });
    // A negative maxStars counts as zero.
    if (int(stars.size()) > maxStars)
        stars.resize(std::size_t(std::max(0, maxStars)));
    return stars;
}
