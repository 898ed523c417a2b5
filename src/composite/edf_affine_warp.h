#pragma once
// Affine resampling with replicated borders: bilinear for float greys, bicubic (Keys, 1981,
// a = -0.75) for 8-bit pixels of three or four channels. The map gives each target pixel's source
// coordinates. Source coordinates are quantised to 1/32 pixel and the weights are tabulated per
// 1/32 (16-bit fixed point for bytes, exact floats for greys), the grid and weights of OpenCV's
// warpAffine with WARP_INVERSE_MAP and BORDER_REPLICATE, so the two agree to the bit: the
// registration and the frames it moves keep their results. Ours computes each pixel in one pass
// without the coordinate blocks in between, and runs the bicubic taps four channels at a time.

#include <opencv2/core.hpp>

// `target` (made CV_32F of `size` when it is not) from the CV_32F `source`.
void EdfWarpGreyBilinear(const cv::Mat& source, cv::Mat& target, cv::Size size, const cv::Matx23d& map);
// `area` of the picture the call above makes, to the bit, and nothing around it (target made
// CV_32F of the area's size when it is not).
void EdfWarpGreyBilinear(const cv::Mat& source, cv::Mat& target, const cv::Rect& area,
                         const cv::Matx23d& map);

// Rows [firstRow, endRow) of `target` (CV_8UC3 or CV_8UC4, allocated, the type of `source`): the
// rows of a band, so that workers can share a picture.
void EdfWarpBytesBicubic(const cv::Mat& source, cv::Mat& target, const cv::Matx23d& map, int firstRow,
                         int endRow);
