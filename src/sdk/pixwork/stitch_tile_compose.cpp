/*
 * Turns placed tiles into one blended image. Each place is split into a whole-pixel corner, which
 * the blender gets, and a fraction, by which the tile itself is resampled. Gains are fitted on the
 * unshifted tiles first; shifting and evening then run in parallel, and the blender is fed one
 * tile at a time.
 */
#include "sdk/pixwork/stitch_tile_compose.h"

#include "sdk/pixwork/stitch_exposure.h"

#include <opencv2/imgproc.hpp>

#include <climits>
#include <cmath>

cv::Mat ComposeTiles(const std::vector<cv::Mat>& tiles, const std::vector<cv::Point2d>& places,
                     StitchExposureCompensation exposureKind, int bands, double sampleMax) {
    if (tiles.empty() || tiles.size() != places.size())
        return {};
    const bool deep = tiles.front().depth() == CV_16U;
    cv::Point low(INT_MAX, INT_MAX);
    std::vector<cv::Point> corners;
    std::vector<cv::Size> sizes;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Floor, not truncation, keeps the fraction from 0 up to 1 for negative places too: -3.25
        // gives corner -4 and fraction 0.75.
        const cv::Point corner(int(std::floor(places[i].x)), int(std::floor(places[i].y)));
        corners.push_back(corner);
        sizes.push_back(tiles[i].size());
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
    }
    for (cv::Point& c : corners)
        c -= low;
    const cv::Ptr<cv::detail::Blender> blender = MakeStitchBlender(bands);
    const cv::Ptr<cv::detail::ExposureCompensator> exposure =
        FitStitchExposure(exposureKind, tiles, {}, places, sampleMax);
    const std::vector<cv::Mat> gains = deep ? StitchGains(exposure) : std::vector<cv::Mat>();
    blender->prepare(corners, sizes);
    std::vector<cv::Rect> rects;
    for (std::size_t i = 0; i < corners.size(); ++i)
        rects.emplace_back(corners[i], sizes[i]);
    const double scale = deep ? DeepBlendScale(sampleMax, rects) : 1.0;
    std::vector<cv::Mat> shifted(tiles.size()), masks(tiles.size());
    cv::parallel_for_(cv::Range(0, int(tiles.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const std::size_t k = std::size_t(i);
            const cv::Point2d fraction = places[k] - cv::Point2d(corners[k] + low);
            cv::Mat moved;
            // The shift uncovers a strip less than a pixel wide at the left and top. The mask
            // still counts it as picture, so it is filled from the tile's edge instead of black.
            if (fraction.x > 1e-3 || fraction.y > 1e-3)
                cv::warpAffine(tiles[k], moved, cv::Matx23d(1, 0, fraction.x, 0, 1, fraction.y),
                               tiles[k].size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
            else
                moved = tiles[k].clone();
            masks[k] = cv::Mat(tiles[k].size(), CV_8U, cv::Scalar(255));
            if (deep) {
                shifted[k] = DeepForBlender(moved, k < gains.size() ? gains[k] : cv::Mat(), scale);
            } else {
                // Changes moved in place, which is why an unshifted tile is cloned above: a plain
                // assignment would share the caller's pixels.
                exposure->apply(i, corners[k], moved, masks[k]);
                moved.convertTo(shifted[k], CV_16SC3);
            }
        }
    });
    // Feeding adds to the blender's shared state, so it stays outside the parallel loop. Each
    // shifted tile is released once fed to limit peak memory.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        blender->feed(shifted[i], masks[i], corners[i]);
        shifted[i].release();
    }
    cv::Mat blended, blendedMask, out;
    blender->blend(blended, blendedMask);
    if (deep)
        return DeepFromBlender(blended, scale, sampleMax);
    blended.convertTo(out, CV_8UC3);
    return out;
}
