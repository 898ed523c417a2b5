/*
 * Turns a list of packed images into one panorama by one of two roads. Each input becomes an 8-bit
 * BGR matrix, and deep colour inputs also keep their full samples in a second list with the same
 * indices. The plane projection first tries to place the tiles by translations; if the pair finder
 * gives no answer, and for the other projections, a configured cv::Stitcher estimates the
 * transforms. Deep input is matched on the 8-bit views but composed from the deep samples.
 * Progress and cancellation are handled between stages, and a cancelled run returns no picture.
 */
#include "sdk/pixwork/pxwk_stitch.h"

#include "sdk/pixwork/deep_colour_mats.h"
#include "sdk/pixwork/stitch_deep_compose.h"
#include "sdk/pixwork/stitch_feature_finder.h"
#include "sdk/pixwork/stitch_scan_pairs.h"
#include "sdk/pixwork/stitch_tile_compose.h"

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
#include <optional>
#include <vector>

namespace {

// The image's rows as they lie in memory (bottom-up): the stitch is the same mirrored, so the rows
// go in and come out in that order.
cv::Mat BgrOf(const PackedDib& image) {
    // Only the reduced view leaves here; the caller stores the deep samples themselves in
    // DeepInput.
    if (dib_is_deep_color(image.bitCount()))
        return EightBitView(DeepRows(image), image.bitCount());
    const bool colour = image.bitCount() == 24;
    // A header over the image's own memory, not a copy. cv::Mat takes a mutable pointer, hence the
    // const_cast; the rows are only read.
    const cv::Mat rows(image.height(), image.width(), colour ? CV_8UC3 : CV_8UC1,
                       const_cast<std::uint8_t*>(image.bits()), image.stride());
    cv::Mat bgr;
    // Both branches give the result pixels of its own, so it does not depend on the image's buffer
    // afterwards.
    if (colour)
        bgr = rows.clone();
    else
        cv::cvtColor(rows, bgr, cv::COLOR_GRAY2BGR);
    return bgr;
}

// The plane projection takes the affine warper because the scans pipeline estimates affine
// transforms, not camera rotations. An integer outside the enumeration falls through to the
// cylinder.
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

// The result matters only when composePanorama runs; the translation road and the deep composition
// blend without seams. A value outside the enumeration gets Voronoi.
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

// A value outside the enumeration leaves the exposure as it is.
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
    // The image's size is the side of a square of equal area. For 4000 x 3000 at strength 5 that
    // is about 3464, the blend is 173 pixels wide, log2 is 7.4, rounded up to 8, so 7 bands.
    // Widths up to 2 give 0 bands, and the test for less than 1 keeps the logarithm from zero.
    const double width = std::sqrt(double(image.total())) * std::clamp(strength, 0, 100) / 100.0;
    return width < 1 ? 0 : std::max(0, int(std::ceil(std::log2(width))) - 1);
}

// Sets up the road through cv::Stitcher; first serves only to turn the blend strength into a
// number of bands.
cv::Ptr<cv::Stitcher> MakeStitcher(const StitchOptions& o, const cv::Mat& first) {
    const bool plane = o.projection == StitchProjection::Plane;
    cv::Ptr<cv::Stitcher> stitcher =
        cv::Stitcher::create(plane ? cv::Stitcher::SCANS : cv::Stitcher::PANORAMA);
    const float matchConfidence = float(std::clamp(o.matchConfidence, 1, 100)) / 100.0f;
    // Strength 0 to 100 becomes 500 to 4500 features; the default 25 gives 1500.
    stitcher->setFeaturesFinder(CreateContrastAdaptiveOrb(500 + 40 * std::clamp(o.matchStrength, 0, 100)));
    // The matcher has to suit the mode: affine estimation needs pairs fitted by affine transforms,
    // the panorama mode needs homographies. The first false limits the affine fit to rotation,
    // uniform scale and shift.
    if (plane)
        stitcher->setFeaturesMatcher(
            cv::makePtr<cv::detail::AffineBestOf2NearestMatcher>(false, false, matchConfidence));
    else
        stitcher->setFeaturesMatcher(cv::makePtr<cv::detail::BestOf2NearestMatcher>(false, matchConfidence));
    stitcher->setPanoConfidenceThresh(std::clamp(o.panoramaConfidence, 1, 100) / 100.0);
    stitcher->setSeamFinder(SeamFinder(o.seamFinder));
    stitcher->setExposureCompensator(Compensator(o.exposure));
    stitcher->setWarper(Warper(o.projection));
    // Ray and reprojection adjustment and wave correction assume a turning camera. In the plane
    // case the affine adjuster that SCANS installs stays, and wave correction stays off.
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
    // Zero bands stand for feathering, the same convention as in ComposeDeepPanorama.
    if (bands > 0) {
        auto blender = cv::makePtr<cv::detail::MultiBandBlender>(false, bands);
        stitcher->setBlender(blender);
    } else {
        stitcher->setBlender(cv::makePtr<cv::detail::FeatherBlender>());
    }
    return stitcher;
}

// Deep colour images: their samples beside the 8-bit views that are matched and placed.
struct DeepInput {
    int bitCount = 0; // 0: not deep
    // In the order of the 8-bit matrices, one for each; empty when bitCount is 0.
    std::vector<cv::Mat> images;
    double SampleMax() const { return DeepSampleMax(bitCount); }
};

PackedDib DibOf(const cv::Mat& bgr, const DeepInput& deep) {
    if (deep.bitCount)
        return DeepDibOf(bgr, deep.bitCount);
    PackedDib out = PackedDib::Create(bgr.cols, bgr.rows, 24);
    if (out.empty())
        return out;
    // Copied row by row because a DIB pads its rows to four bytes: 5 pixels hold 15 bytes of
    // samples in a 16-byte row. The source must have three 8-bit channels.
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(out.row(y), bgr.ptr(y), std::size_t(bgr.cols) * 3);
    return out;
}

// The stage-scan road: tiles placed by translations only, then blended.
std::optional<StitchResult> StitchScan(const std::vector<cv::Mat>& mats, const DeepInput& deep,
                                       const StitchOptions& options, const std::function<void(int)>& report,
                                       const std::function<bool()>& stopped) {
    std::vector<cv::Mat> greys(mats.size());
    // The vector is sized beforehand and each index writes only its own element, so the threads
    // need no lock.
    cv::parallel_for_(cv::Range(0, int(mats.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i)
            cv::cvtColor(mats[std::size_t(i)], greys[std::size_t(i)], cv::COLOR_BGR2GRAY);
    });
    // The same clamps and scales as in MakeStitcher, so an option means the same on both roads;
    // the defaults give 1500, 0.65 and 1.0.
    const ScanMatchOptions matching{500 + 40 * std::clamp(options.matchStrength, 0, 100),
                                    float(std::clamp(options.matchConfidence, 1, 100)) / 100.0f,
                                    std::clamp(options.panoramaConfidence, 1, 100) / 100.0};
    const std::optional<std::vector<TileOffset>> found = FindScanPairs(greys, matching);
    // An empty optional tells the caller to go on with the affine stitcher. Any StitchResult
    // returned from here, NoMatch included, is final.
    if (!found)
        return std::nullopt;
    report(40);
    if (stopped())
        return StitchResult{StitchStatus::Cancelled, {}};
    const std::vector<TileOffset> refined = RefineTileOffsets(greys, *found);
    const std::vector<int> group = LargestGroup(int(mats.size()), refined);
    if (group.size() < 2)
        return StitchResult{StitchStatus::NoMatch, {}};
    // Maps a tile's index to its position in the group, -1 for a tile left out. With four tiles
    // and the group 0, 2, 3 it holds 0, -1, 1, 2: the pair 2-3 becomes 1-2, and the pair 1-2 is
    // dropped.
    std::vector<int> slot(mats.size(), -1);
    std::vector<cv::Mat> groupTiles;
    for (const int i : group) {
        slot[std::size_t(i)] = int(groupTiles.size());
        // Deep samples replace the 8-bit view here, and the offsets measured on the greys are
        // applied to them unscaled.
        groupTiles.push_back(deep.bitCount ? deep.images[std::size_t(i)] : mats[std::size_t(i)]);
    }
    std::vector<TileOffset> pairs;
    // Each offset is taken by value because its two indices are rewritten to count within the
    // group, as FitTilePlaces is given only the group's size.
    for (TileOffset p : refined)
        if (slot[std::size_t(p.first)] >= 0 && slot[std::size_t(p.second)] >= 0) {
            p.first = slot[std::size_t(p.first)];
            p.second = slot[std::size_t(p.second)];
            pairs.push_back(p);
        }
    const std::vector<cv::Point2d> places = FitTilePlaces(int(groupTiles.size()), pairs);
    report(60);
    if (stopped())
        return StitchResult{StitchStatus::Cancelled, {}};
    // The blend width comes from the first input's size, whether or not that tile is in the group.
    const cv::Mat panorama =
        ComposeTiles(groupTiles, places, options.exposure, BlendBands(mats.front(), options.blendStrength),
                     deep.bitCount ? deep.SampleMax() : 255);
    if (panorama.empty())
        return StitchResult{StitchStatus::Failed, {}};
    report(100);
    PackedDib out = DibOf(panorama, deep);
    if (out.empty())
        return StitchResult{StitchStatus::Failed, {}};
    return StitchResult{StitchStatus::Done, std::move(out)};
}

} // namespace

StitchResult pxwk_stitch(const PackedDib* const* images, std::uint64_t count, const StitchOptions& options,
                         const std::function<void(int percent)>& progress,
                         const std::function<bool()>& cancelled) {
    // Either callback may be empty; these wrappers let the stages call them without testing.
    auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    auto stopped = [&] { return cancelled && cancelled(); };
    std::vector<cv::Mat> mats;
    DeepInput deep;
    for (std::uint64_t i = 0; i < count; ++i) {
        const PackedDib* image = images[i];
        // A null or empty image counts as 0 bits and so fails the depth test below.
        const int bits = image && !image->empty() ? image->bitCount() : 0;
        if (bits != 8 && bits != 24 && !dib_is_deep_color(bits))
            return {StitchStatus::Failed, {}};
        // The first image decides the depth for all. 8 and 24 bits may be mixed, but a 48-bit
        // image after a 24-bit one fails, and so does the reverse.
        if (i == 0 && dib_is_deep_color(bits))
            deep.bitCount = bits;
        if (dib_is_deep_color(bits) != (deep.bitCount != 0) || (deep.bitCount && bits != deep.bitCount))
            return {StitchStatus::Failed, {}}; // one depth of deep colour, or none
        if (deep.bitCount)
            deep.images.push_back(DeepRows(*image));
        mats.push_back(BgrOf(*image));
    }
    // Tested after the loop, so a single unusable image gives Failed, not TooFewImages.
    if (mats.size() < 2)
        return {StitchStatus::TooFewImages, {}};
    report(5);
    try {
        if (stopped())
            return {StitchStatus::Cancelled, {}};
        if (options.projection == StitchProjection::Plane)
            if (std::optional<StitchResult> scan = StitchScan(mats, deep, options, report, stopped))
                return std::move(*scan);
        cv::Ptr<cv::Stitcher> stitcher = MakeStitcher(options, mats.front());
        if (stopped())
            return {StitchStatus::Cancelled, {}};
        // Features, matching and camera fitting all happen in this call; whichever of them falls
        // short, the answer is NoMatch.
        if (stitcher->estimateTransform(mats) != cv::Stitcher::OK)
            return {StitchStatus::NoMatch, {}};
        report(50);
        if (stopped())
            return {StitchStatus::Cancelled, {}};
        cv::Mat panorama;
        // This must follow estimateTransform, whose component and cameras it reads. The warper
        // must be of the stitcher's projection, since the plane mode's cameras carry affine
        // matrices and the others rotations.
        if (deep.bitCount)
            panorama =
                ComposeDeepPanorama(*stitcher, Warper(options.projection), deep.images, options.exposure,
                                    BlendBands(mats.front(), options.blendStrength), deep.SampleMax());
        else if (stitcher->composePanorama(panorama) != cv::Stitcher::OK)
            panorama.release();
        if (panorama.empty())
            return {StitchStatus::Failed, {}};
        cv::Mat bgr;
        // DibOf copies raw samples, so the sample type is fixed here first.
        panorama.convertTo(bgr, deep.bitCount ? CV_16UC3 : CV_8UC3);
        report(100);
        PackedDib out = DibOf(bgr, deep);
        if (out.empty())
            return {StitchStatus::Failed, {}};
        return {StitchStatus::Done, std::move(out)};
    } catch (const cv::Exception&) {
        // OpenCV throws this for failed assertions and for its own failed allocations; the
        // standard containers throw bad_alloc.
        return {StitchStatus::Failed, {}};
    } catch (const std::bad_alloc&) {
        return {StitchStatus::Failed, {}};
    }
}
