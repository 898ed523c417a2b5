#include "sdk/pixwork/stitch_scan_pairs.h"

#include "sdk/pixwork/stitch_feature_finder.h"

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace {

// Features are sought at about 0.6 megapixels, the size OpenCV's stitcher registers at.
double RegistrationScale(const cv::Mat& image) {
    return std::min(1.0, std::sqrt(0.6e6 / double(image.total())));
}

// A pair's turn and change of scale this small is a stage move: a tenth of a pixel over 10 pixels.
bool MovesOnly(const cv::Mat& h) {
    constexpr double kTolerance = 0.01;
    return std::abs(h.at<double>(0, 0) - 1) < kTolerance && std::abs(h.at<double>(1, 1) - 1) < kTolerance &&
           std::abs(h.at<double>(0, 1)) < kTolerance && std::abs(h.at<double>(1, 0)) < kTolerance;
}

double Median(std::vector<double> values) {
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Fewer inliers than this join no pair, not even one the correlation may confirm.
constexpr int kFewestInliers = 6;

// Each image's strongest features, for a quick pass that finds which images overlap at all.
constexpr int kSurveyFeatures = 500;

cv::detail::ImageFeatures Strongest(const cv::detail::ImageFeatures& all) {
    if (int(all.keypoints.size()) <= kSurveyFeatures)
        return all;
    std::vector<int> order(all.keypoints.size());
    std::iota(order.begin(), order.end(), 0);
    std::partial_sort(order.begin(), order.begin() + kSurveyFeatures, order.end(), [&](int a, int b) {
        return all.keypoints[std::size_t(a)].response > all.keypoints[std::size_t(b)].response;
    });
    cv::detail::ImageFeatures strongest;
    strongest.img_idx = all.img_idx;
    strongest.img_size = all.img_size;
    const cv::Mat descriptors = all.descriptors.getMat(cv::ACCESS_READ);
    cv::Mat kept(kSurveyFeatures, descriptors.cols, descriptors.type());
    for (int k = 0; k < kSurveyFeatures; ++k) {
        strongest.keypoints.push_back(all.keypoints[std::size_t(order[std::size_t(k)])]);
        descriptors.row(order[std::size_t(k)]).copyTo(kept.row(k));
    }
    kept.copyTo(strongest.descriptors);
    return strongest;
}

// Which pairs share enough of their strongest features to be worth matching in full: matching
// every pair of a large scan in full costs most of the stitch, and most pairs do not overlap.
cv::UMat OverlappingPairs(const std::vector<cv::detail::ImageFeatures>& features,
                          cv::detail::FeaturesMatcher& matcher) {
    std::vector<cv::detail::ImageFeatures> strongest;
    for (const cv::detail::ImageFeatures& f : features)
        strongest.push_back(Strongest(f));
    std::vector<cv::detail::MatchesInfo> matches;
    matcher(strongest, matches);
    const int n = int(features.size());
    cv::Mat mask(n, n, CV_8U, cv::Scalar(0));
    for (const cv::detail::MatchesInfo& m : matches)
        if (m.src_img_idx >= 0 && m.dst_img_idx >= 0 && m.num_inliers >= kFewestInliers)
            mask.at<std::uint8_t>(m.src_img_idx, m.dst_img_idx) =
                mask.at<std::uint8_t>(m.dst_img_idx, m.src_img_idx) = 1;
    cv::UMat out;
    mask.copyTo(out);
    return out;
}

// The pairs the matches join with more than `joined` confidence, each with the offset its inliers
// agree on (features found at `scale`); nothing when any of them turns or scales.
std::optional<std::vector<TileOffset>> JoinedPairs(const std::vector<cv::detail::ImageFeatures>& features,
                                                   const std::vector<cv::detail::MatchesInfo>& matches,
                                                   double scale, double joined) {
    const int n = int(features.size());
    std::vector<TileOffset> pairs;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const cv::detail::MatchesInfo& m = matches[std::size_t(i * n + j)];
            if (m.H.empty() || m.matches.empty())
                continue;
            // The matcher's confidence before it zeroes pairs too alike to be a panorama's.
            const bool confident = m.num_inliers / (8 + 0.3 * double(m.matches.size())) > joined;
            if (!confident && (m.num_inliers < kFewestInliers || !MovesOnly(m.H)))
                continue; // a pair this weak joins only where correlation confirms a stage move
            if (!MovesOnly(m.H))
                return std::nullopt;
            std::vector<double> dx, dy;
            for (std::size_t k = 0; k < m.matches.size(); ++k) {
                if (!m.inliers_mask[k])
                    continue;
                const cv::Point2f a =
                    features[std::size_t(i)].keypoints[std::size_t(m.matches[k].queryIdx)].pt;
                const cv::Point2f b =
                    features[std::size_t(j)].keypoints[std::size_t(m.matches[k].trainIdx)].pt;
                dx.push_back(a.x - b.x);
                dy.push_back(a.y - b.y);
            }
            if (!dx.empty())
                pairs.push_back({i, j, cv::Point2d(Median(dx), Median(dy)) / scale, confident});
        }
    return pairs;
}

} // namespace

std::vector<int> LargestGroup(int count, const std::vector<TileOffset>& pairs) {
    std::vector<int> root(static_cast<std::size_t>(count));
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&](int i) {
        while (root[std::size_t(i)] != i)
            i = root[std::size_t(i)] = root[std::size_t(root[std::size_t(i)])];
        return i;
    };
    for (const TileOffset& p : pairs)
        root[std::size_t(find(p.first))] = find(p.second);
    std::vector<int> size(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i)
        ++size[std::size_t(find(i))];
    const int biggest = int(std::max_element(size.begin(), size.end()) - size.begin());
    std::vector<int> group;
    for (int i = 0; i < count; ++i)
        if (find(i) == biggest)
            group.push_back(i);
    return group;
}

std::optional<std::vector<TileOffset>> FindScanPairs(const std::vector<cv::Mat>& greys,
                                                     const ScanMatchOptions& options) {
    const int n = int(greys.size());
    const double scale = RegistrationScale(greys.front());
    std::vector<cv::detail::ImageFeatures> features(static_cast<std::size_t>(n));
    cv::parallel_for_(cv::Range(0, n), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            cv::Mat small;
            cv::resize(greys[std::size_t(i)], small, cv::Size(), scale, scale, cv::INTER_AREA);
            const cv::Ptr<cv::Feature2D> orb = CreateContrastAdaptiveOrb(options.features);
            cv::detail::computeImageFeatures(orb, small, features[std::size_t(i)]);
            features[std::size_t(i)].img_idx = i;
        }
    });
    cv::detail::AffineBestOf2NearestMatcher matcher(false, false, options.matchConfidence);
    std::vector<cv::detail::MatchesInfo> matches;
    matcher(features, matches, OverlappingPairs(features, matcher));
    std::optional<std::vector<TileOffset>> pairs =
        JoinedPairs(features, matches, scale, options.joinedConfidence);
    // The survey misses an overlap whose strongest features all lie elsewhere: match every pair then.
    if (pairs && LargestGroup(n, *pairs).size() < greys.size()) {
        matcher(features, matches);
        pairs = JoinedPairs(features, matches, scale, options.joinedConfidence);
    }
    matcher.collectGarbage();
    return pairs;
}
