#pragma once
// Flat tiles pasted at sub-pixel places into one panorama: each tile is moved by the fraction of
// its place with a bilinear shift, its exposure evened by an OpenCV compensator (gains fitted over
// the overlaps at about 0.1 megapixels, as OpenCV's stitcher does; block gains over a 4 x 4 grid of each
// tile, enough for uneven lighting), then the tiles are blended by OpenCV's multi-band blender (Burt and
// Adelson 1983) or, with no bands, by feathering.

#include "sdk/pixwork/pxwk_stitch.h"

#include <opencv2/core.hpp>

#include <vector>

// tiles: 8-bit BGR; places: each tile's origin in a common frame; bands: 0 for feathering.
// Returns the 8-bit BGR panorama, empty when it cannot be made.
cv::Mat ComposeTiles(const std::vector<cv::Mat>& tiles, const std::vector<cv::Point2d>& places,
                     StitchExposureCompensation exposure, int bands);
