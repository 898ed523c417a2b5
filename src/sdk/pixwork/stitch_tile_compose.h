#pragma once
// Flat tiles pasted at sub-pixel places into one panorama: each tile is moved by the fraction of
// its place with a bilinear shift, its exposure evened and the tiles blended (stitch_exposure.h).

#include "sdk/pixwork/pxwk_stitch.h"

#include <opencv2/core.hpp>

#include <vector>

// tiles: 8-bit BGR, or 16-bit BGR with samples up to sampleMax (deep colour); places: each tile's
// origin in a common frame; bands: 0 for feathering. Returns the panorama of the tiles' type, empty
// when it cannot be made.
cv::Mat ComposeTiles(const std::vector<cv::Mat>& tiles, const std::vector<cv::Point2d>& places,
                     StitchExposureCompensation exposure, int bands, double sampleMax = 255);
