#include "sdk/pixwork/stitch_tile_compose.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/blenders.hpp>
#include <opencv2/stitching/detail/exposure_compensate.hpp>

#include <cmath>

namespace {

// Gains are fitted on copies of about this many pixels.
constexpr double kExposurePixels = 0.1e6;

// Blocks of a quarter of a tile each way: OpenCV's default 32-pixel blocks make a gain system of
// thousands of unknowns on a large scan, solved densely.
cv::Ptr<cv::detail::ExposureCompensator> Compensator(StitchExposureCompensation kind, cv::Size tile) {
    using cv::detail::ExposureCompensator;
    switch (kind) {
    case StitchExposureCompensation::None:
        break;
    case StitchExposureCompensation::Gain:
        return cv::makePtr<cv::detail::GainCompensator>();
    case StitchExposureCompensation::BlocksGain:
        return cv::makePtr<cv::detail::BlocksGainCompensator>(std::max(8, tile.width / 4),
                                                              std::max(8, tile.height / 4));
    }
    return cv::makePtr<cv::detail::NoExposureCompensator>();
}

cv::Ptr<cv::detail::ExposureCompensator> FitExposure(StitchExposureCompensation kind,
                                                     const std::vector<cv::Mat>& tiles,
                                                     const std::vector<cv::Point2d>& places) {
    const double scale = std::min(1.0, std::sqrt(kExposurePixels / double(tiles.front().total())));
    std::vector<cv::UMat> small(tiles.size()), masks(tiles.size());
    std::vector<cv::Point> corners;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        cv::resize(tiles[i], small[i], cv::Size(), scale, scale, cv::INTER_AREA);
        masks[i].create(small[i].size(), CV_8U);
        masks[i].setTo(cv::Scalar(255));
        corners.emplace_back(int(std::lround(places[i].x * scale)), int(std::lround(places[i].y * scale)));
    }
    cv::Ptr<cv::detail::ExposureCompensator> exposure = Compensator(kind, small.front().size());
    exposure->feed(corners, small, masks);
    return exposure;
}

} // namespace

cv::Mat ComposeTiles(const std::vector<cv::Mat>& tiles, const std::vector<cv::Point2d>& places,
                     StitchExposureCompensation exposureKind, int bands) {
    if (tiles.empty() || tiles.size() != places.size())
        return {};
    cv::Point low(INT_MAX, INT_MAX);
    std::vector<cv::Point> corners;
    std::vector<cv::Size> sizes;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const cv::Point corner(int(std::floor(places[i].x)), int(std::floor(places[i].y)));
        corners.push_back(corner);
        sizes.push_back(tiles[i].size());
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
    }
    for (cv::Point& c : corners)
        c -= low;
    cv::Ptr<cv::detail::Blender> blender;
    if (bands > 0)
        blender = cv::makePtr<cv::detail::MultiBandBlender>(false, bands);
    else
        blender = cv::makePtr<cv::detail::FeatherBlender>();
    const cv::Ptr<cv::detail::ExposureCompensator> exposure = FitExposure(exposureKind, tiles, places);
    blender->prepare(corners, sizes);
    std::vector<cv::Mat> shifted(tiles.size()), masks(tiles.size());
    cv::parallel_for_(cv::Range(0, int(tiles.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const std::size_t k = std::size_t(i);
            const cv::Point2d fraction = places[k] - cv::Point2d(corners[k] + low);
            cv::Mat moved;
            if (fraction.x > 1e-3 || fraction.y > 1e-3)
                cv::warpAffine(tiles[k], moved, cv::Matx23d(1, 0, fraction.x, 0, 1, fraction.y),
                               tiles[k].size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
            else
                moved = tiles[k].clone();
            masks[k] = cv::Mat(tiles[k].size(), CV_8U, cv::Scalar(255));
            exposure->apply(i, corners[k], moved, masks[k]);
            moved.convertTo(shifted[k], CV_16SC3);
        }
    });
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        blender->feed(shifted[i], masks[i], corners[i]);
        shifted[i].release();
    }
    cv::Mat blended, blendedMask, out;
    blender->blend(blended, blendedMask);
    blended.convertTo(out, CV_8UC3);
    return out;
}
