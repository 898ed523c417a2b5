#pragma once
// Flat tiles pasted at sub-pixel places into one panorama: each tile is moved by the fraction of
// its place with a bilinear shift, then the tiles are blended by OpenCV's multi-band blender
// (Burt and Adelson 1983) or, with no bands, by feathering.

#include <opencv2/core.hpp>

#include <vector>

// tiles: 8-bit BGR; places: each tile's origin in a common frame; bands: 0 for feathering.
// Returns the 8-bit BGR panorama, empty when it cannot be made.
cv::Mat ComposeTiles(const std::vector<cv::Mat>& tiles, const std::vector<cv::Point2d>& places, int bands);
