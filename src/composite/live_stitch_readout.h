#pragma once
// The read-out of a live stitching canvas for the screen: a region of the canvas scaled to the size
// the window shows it at. Shrinking averages the canvas pixels each shown pixel covers (OpenCV's
// area interpolation), so a pan over fine detail does not flicker; growing interpolates bilinearly.

#include <opencv2/core.hpp>

// The region of an 8-bit BGR canvas scaled to `destination`; empty when the region lies outside the
// canvas or either size is empty. The region is clipped to the canvas first.
cv::Mat ReadCanvasRegion(const cv::Mat& canvas, cv::Rect region, cv::Size destination);
