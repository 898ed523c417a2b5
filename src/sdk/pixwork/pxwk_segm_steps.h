#pragma once
// The steps behind the segmentation calls (pxwk_segm.h), each in a file of its own.

#include "sdk/pixwork/pxwk_segm.h"

#include <opencv2/core.hpp>

#include <vector>

// Object pixels (255) of the method: Otsu's threshold on the grey image (pxwk_segm_foreground.cpp),
// or the level ranges of the block per channel (cv::inRange).
cv::Mat SegmForeground(const cv::Mat& bgr, SegmMethod method, const SegmParams& params);
// The picked colours of a colour-cube count: one bit per 24-bit colour (red in the high byte of
// the index), empty before the first pick (pxwk_segm_cube.cpp).
using ColourCube = std::vector<std::uint64_t>;
inline constexpr std::size_t kColourCubeWords = (std::size_t(1) << 24) / 64;
// Adds or removes the box of colours rgb +- tolerance per channel (red, green, blue).
void ChangeColourCube(ColourCube& cube, const int (&rgb)[3], const int (&tolerance)[3], bool add);
// Object pixels (255): the pixels whose colour is picked.
cv::Mat ColourCubeMask(const cv::Mat& bgr, const ColourCube& cube);
// Fills the holes of every object: background not reached from the border becomes object.
void FillSegmHoles(cv::Mat& mask);
// Labels the objects of the mask (32-bit, 0 background): 8-connected components, or for the
// watershed a marker watershed (Meyer's flooding, cv::watershed) on the inverted distance transform
// with a marker at the core of every object, so that touching round objects come apart
// (pxwk_segm_watershed.cpp).
cv::Mat LabelSegmObjects(const cv::Mat& mask, bool watershed);
// Measures every label (pixel count, centroid, outer contour length, fitted circle or moment
// ellipse), drops those outside the block's limits and numbers the rest 1..n in the order their first pixel
// is met (rows bottom-up, left to right) (pxwk_segm_measure.cpp).
std::vector<SegmResultRow> MeasureSegmObjects(cv::Mat& labels, const SegmParams& params);
// The source with the objects drawn as the block says.
cv::Mat DrawSegmResult(const cv::Mat& bgr, const cv::Mat& labels, const SegmParams& params);
