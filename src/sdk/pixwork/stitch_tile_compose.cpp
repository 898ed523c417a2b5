#include "sdk/pixwork/stitch_tile_compose.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/blenders.hpp>

#include <cmath>

cv::Mat ComposeTiles(const std::vector<cv::Mat>& tiles, const std::vector<cv::Point2d>& places, int bands) {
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
    blender->prepare(corners, sizes);
    std::vector<cv::Mat> shifted(tiles.size());
    cv::parallel_for_(cv::Range(0, int(tiles.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const std::size_t k = std::size_t(i);
            const cv::Point2d fraction = places[k] - cv::Point2d(corners[k] + low);
            cv::Mat moved = tiles[k];
            if (fraction.x > 1e-3 || fraction.y > 1e-3) {
                const cv::Matx23d shift(1, 0, fraction.x, 0, 1, fraction.y);
                cv::warpAffine(tiles[k], moved, shift, tiles[k].size(), cv::INTER_LINEAR,
                               cv::BORDER_REPLICATE);
            }
            moved.convertTo(shifted[k], CV_16SC3);
        }
    });
    const cv::Mat mask(tiles.front().size(), CV_8U, cv::Scalar(255));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        blender->feed(shifted[i],
                      tiles[i].size() == mask.size() ? mask
                                                     : cv::Mat(tiles[i].size(), CV_8U, cv::Scalar(255)),
                      corners[i]);
        shifted[i].release();
    }
    cv::Mat blended, blendedMask, out;
    blender->blend(blended, blendedMask);
    blended.convertTo(out, CV_8UC3);
    return out;
}
