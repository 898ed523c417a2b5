#include "sdk/pixwork/pxwk_stitch.h"

#include "sdk/pixwork/stitch_tile_compose.h"
#include "sdk/pixwork/stitch_translation_placement.h"

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/stitching.hpp>
#include <opencv2/stitching/detail/blenders.hpp>
#include <opencv2/stitching/detail/exposure_compensate.hpp>
#include <opencv2/stitching/detail/matchers.hpp>
#include <opencv2/stitching/detail/motion_estimators.hpp>
#include <opencv2/stitching/detail/seam_finders.hpp>
#include <opencv2/stitching/warpers.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// The image's rows as they lie in memory (bottom-up): the stitch is the same mirrored, so the rows
// go in and come out in that order.
cv::Mat BgrOf(const PackedDib& image) {
    const bool colour = image.bitCount() == 24;
    const cv::Mat rows(image.height(), image.width(), colour ? CV_8UC3 : CV_8UC1,
                       const_cast<std::uint8_t*>(image.bits()), image.stride());
    cv::Mat bgr;
    if (colour)
        bgr = rows.clone();
    else
        cv::cvtColor(rows, bgr, cv::COLOR_GRAY2BGR);
    return bgr;
}

cv::Ptr<cv::WarperCreator> Warper(StitchProjection projection) {
    switch (projection) {
    case StitchProjection::Plane:
        return cv::makePtr<cv::AffineWarper>();
    case StitchProjection::Cylindrical:
        return cv::makePtr<cv::CylindricalWarper>();
    case StitchProjection::Spherical:
        return cv::makePtr<cv::SphericalWarper>();
    case StitchProjection::Fisheye:
        return cv::makePtr<cv::FisheyeWarper>();
    case StitchProjection::Stereographic:
        return cv::makePtr<cv::StereographicWarper>();
    case StitchProjection::Mercator:
        return cv::makePtr<cv::MercatorWarper>();
    case StitchProjection::TransverseMercator:
        return cv::makePtr<cv::TransverseMercatorWarper>();
    }
    return cv::makePtr<cv::CylindricalWarper>();
}

cv::Ptr<cv::detail::SeamFinder> SeamFinder(StitchSeamFinder finder) {
    using cv::detail::GraphCutSeamFinderBase;
    switch (finder) {
    case StitchSeamFinder::None:
        return cv::makePtr<cv::detail::NoSeamFinder>();
    case StitchSeamFinder::Voronoi:
        return cv::makePtr<cv::detail::VoronoiSeamFinder>();
    case StitchSeamFinder::GraphCutColour:
        return cv::makePtr<cv::detail::GraphCutSeamFinder>(GraphCutSeamFinderBase::COST_COLOR);
    case StitchSeamFinder::GraphCutColourGradient:
        return cv::makePtr<cv::detail::GraphCutSeamFinder>(GraphCutSeamFinderBase::COST_COLOR_GRAD);
    }
    return cv::makePtr<cv::detail::VoronoiSeamFinder>();
}

cv::Ptr<cv::detail::ExposureCompensator> Compensator(StitchExposureCompensation kind) {
    using cv::detail::ExposureCompensator;
    switch (kind) {
    case StitchExposureCompensation::None:
        return ExposureCompensator::createDefault(ExposureCompensator::NO);
    case StitchExposureCompensation::Gain:
        return ExposureCompensator::createDefault(ExposureCompensator::GAIN);
    case StitchExposureCompensation::BlocksGain:
        return ExposureCompensator::createDefault(ExposureCompensator::GAIN_BLOCKS);
    }
    return ExposureCompensator::createDefault(ExposureCompensator::NO);
}

// Bands of the multi-band blender for a blend across strength percent of the image's size.
int BlendBands(const cv::Mat& image, int strength) {
    const double width = std::sqrt(double(image.total())) * std::clamp(strength, 0, 100) / 100.0;
    return width < 1 ? 0 : std::max(0, int(std::ceil(std::log2(width))) - 1);
}

cv::Ptr<cv::Stitcher> MakeStitcher(const StitchOptions& o, const cv::Mat& first) {
    const bool plane = o.projection == StitchProjection::Plane;
    cv::Ptr<cv::Stitcher> stitcher =
        cv::Stitcher::create(plane ? cv::Stitcher::SCANS : cv::Stitcher::PANORAMA);
    const float matchConfidence = float(std::clamp(o.matchConfidence, 1, 100)) / 100.0f;
    stitcher->setFeaturesFinder(cv::ORB::create(500 + 40 * std::clamp(o.matchStrength, 0, 100)));
    if (plane)
        stitcher->setFeaturesMatcher(
            cv::makePtr<cv::detail::AffineBestOf2NearestMatcher>(false, false, matchConfidence));
    else
        stitcher->setFeaturesMatcher(cv::makePtr<cv::detail::BestOf2NearestMatcher>(false, matchConfidence));
    stitcher->setPanoConfidenceThresh(std::clamp(o.panoramaConfidence, 1, 100) / 100.0);
    stitcher->setSeamFinder(SeamFinder(o.seamFinder));
    stitcher->setExposureCompensator(Compensator(o.exposure));
    stitcher->setWarper(Warper(o.projection));
    if (!plane) {
        if (o.bundleAdjust == StitchBundleAdjust::Reprojection)
            stitcher->setBundleAdjuster(cv::makePtr<cv::detail::BundleAdjusterReproj>());
        else
            stitcher->setBundleAdjuster(cv::makePtr<cv::detail::BundleAdjusterRay>());
        stitcher->setWaveCorrection(o.direction != StitchDirection::None);
        stitcher->setWaveCorrectKind(o.direction == StitchDirection::Vertical
                                         ? cv::detail::WAVE_CORRECT_VERT
                                         : cv::detail::WAVE_CORRECT_HORIZ);
    }
    const int bands = BlendBands(first, o.blendStrength);
    if (bands > 0) {
        auto blender = cv::makePtr<cv::detail::MultiBandBlender>(false, bands);
        stitcher->setBlender(blender);
    } else {
        stitcher->setBlender(cv::makePtr<cv::detail::FeatherBlender>());
    }
    return stitcher;
}

PackedDib DibOf(const cv::Mat& bgr) {
    PackedDib out = PackedDib::Create(bgr.cols, bgr.rows, 24);
    if (out.empty())
        return out;
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(out.row(y), bgr.ptr(y), std::size_t(bgr.cols) * 3);
    return out;
}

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

// The tiles of the largest group joined by pairs, in order.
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

// The pairs of flat tiles that the features join with the matcher's confidence, each with the
// offset its inliers agree on; nothing when any pair turns or scales (not a stage scan).
std::optional<std::vector<TileOffset>> ScanPairs(const std::vector<cv::Mat>& greys, const StitchOptions& o) {
    const int n = int(greys.size());
    const double scale = RegistrationScale(greys.front());
    std::vector<cv::detail::ImageFeatures> features(static_cast<std::size_t>(n));
    const int wanted = 500 + 40 * std::clamp(o.matchStrength, 0, 100);
    cv::parallel_for_(cv::Range(0, n), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            cv::Mat small;
            cv::resize(greys[std::size_t(i)], small, cv::Size(), scale, scale, cv::INTER_AREA);
            const cv::Ptr<cv::Feature2D> orb = cv::ORB::create(wanted);
            cv::detail::computeImageFeatures(orb, small, features[std::size_t(i)]);
            features[std::size_t(i)].img_idx = i;
        }
    });
    const float matchConfidence = float(std::clamp(o.matchConfidence, 1, 100)) / 100.0f;
    cv::detail::AffineBestOf2NearestMatcher matcher(false, false, matchConfidence);
    std::vector<cv::detail::MatchesInfo> matches;
    matcher(features, matches);
    matcher.collectGarbage();
    const double joined = std::clamp(o.panoramaConfidence, 1, 100) / 100.0;
    std::vector<TileOffset> pairs;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const cv::detail::MatchesInfo& m = matches[std::size_t(i * n + j)];
            if (m.H.empty() || m.matches.empty())
                continue;
            // The matcher's confidence before it zeroes pairs too alike to be a panorama's.
            if (m.num_inliers / (8 + 0.3 * double(m.matches.size())) <= joined)
                continue;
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
                pairs.push_back({i, j, cv::Point2d(Median(dx), Median(dy)) / scale});
        }
    return pairs;
}

// The stage-scan road: tiles placed by translations only, then blended.
std::optional<StitchResult> StitchScan(const std::vector<cv::Mat>& mats, const StitchOptions& options,
                                       const std::function<void(int)>& report,
                                       const std::function<bool()>& stopped) {
    std::vector<cv::Mat> greys(mats.size());
    cv::parallel_for_(cv::Range(0, int(mats.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i)
            cv::cvtColor(mats[std::size_t(i)], greys[std::size_t(i)], cv::COLOR_BGR2GRAY);
    });
    const std::optional<std::vector<TileOffset>> found = ScanPairs(greys, options);
    if (!found)
        return std::nullopt;
    report(40);
    if (stopped())
        return StitchResult{StitchStatus::Cancelled, {}};
    const std::vector<int> group = LargestGroup(int(mats.size()), *found);
    if (group.size() < 2)
        return StitchResult{StitchStatus::NoMatch, {}};
    std::vector<int> slot(mats.size(), -1);
    std::vector<cv::Mat> groupGreys, groupTiles;
    for (const int i : group) {
        slot[std::size_t(i)] = int(groupTiles.size());
        groupGreys.push_back(greys[std::size_t(i)]);
        groupTiles.push_back(mats[std::size_t(i)]);
    }
    std::vector<TileOffset> pairs;
    for (const TileOffset& p : *found)
        if (slot[std::size_t(p.first)] >= 0 && slot[std::size_t(p.second)] >= 0)
            pairs.push_back({slot[std::size_t(p.first)], slot[std::size_t(p.second)], p.offset});
    const std::vector<cv::Point2d> places = PlaceTranslatedTiles(groupGreys, pairs);
    report(60);
    if (stopped())
        return StitchResult{StitchStatus::Cancelled, {}};
    const cv::Mat panorama =
        ComposeTiles(groupTiles, places, BlendBands(mats.front(), options.blendStrength));
    if (panorama.empty())
        return StitchResult{StitchStatus::Failed, {}};
    report(100);
    PackedDib out = DibOf(panorama);
    if (out.empty())
        return StitchResult{StitchStatus::Failed, {}};
    return StitchResult{StitchStatus::Done, std::move(out)};
}

} // namespace

StitchResult pxwk_stitch(const PackedDib* const* images, std::uint64_t count, const StitchOptions& options,
                         const std::function<void(int percent)>& progress,
                         const std::function<bool()>& cancelled) {
    auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    auto stopped = [&] { return cancelled && cancelled(); };
    std::vector<cv::Mat> mats;
    for (std::uint64_t i = 0; i < count; ++i) {
        const PackedDib* image = images[i];
        if (!image || image->empty() || (image->bitCount() != 8 && image->bitCount() != 24))
            return {StitchStatus::Failed, {}};
        mats.push_back(BgrOf(*image));
    }
    if (mats.size() < 2)
        return {StitchStatus::TooFewImages, {}};
    report(5);
    try {
        if (stopped())
            return {StitchStatus::Cancelled, {}};
        if (options.projection == StitchProjection::Plane)
            if (std::optional<StitchResult> scan = StitchScan(mats, options, report, stopped))
                return std::move(*scan);
        cv::Ptr<cv::Stitcher> stitcher = MakeStitcher(options, mats.front());
        if (stopped())
            return {StitchStatus::Cancelled, {}};
        if (stitcher->estimateTransform(mats) != cv::Stitcher::OK)
            return {StitchStatus::NoMatch, {}};
        report(50);
        if (stopped())
            return {StitchStatus::Cancelled, {}};
        cv::Mat panorama;
        if (stitcher->composePanorama(panorama) != cv::Stitcher::OK || panorama.empty())
            return {StitchStatus::Failed, {}};
        cv::Mat bgr;
        panorama.convertTo(bgr, CV_8UC3);
        report(100);
        PackedDib out = DibOf(bgr);
        if (out.empty())
            return {StitchStatus::Failed, {}};
        return {StitchStatus::Done, std::move(out)};
    } catch (const cv::Exception&) {
        return {StitchStatus::Failed, {}};
    } catch (const std::bad_alloc&) {
        return {StitchStatus::Failed, {}};
    }
}
