#pragma once
// Alignment of differently exposed shots by median-threshold bitmaps (Ward 2003, "Fast, robust
// image registration for compositing high dynamic range photographs from hand-held exposures"),
// with OpenCV's AlignMTB: each shot's grey is cut at its own median, which looks alike whatever the
// exposure, and the whole-pixel shift that best overlays the bitmaps is searched.
//
// The search runs on half-size copies (a quarter of the pixels), then one full-size step of one
// pixel either way on the middle of the picture restores whole-pixel precision.

#include <opencv2/core.hpp>

#include <vector>

// Shifts 8-bit BGR shots of one size in place onto the middle one; the strip a shift uncovers
// repeats the shot's edge, and every shot keeps its size. Shots under 16 pixels on a side stay.
void AlignExposures(std::vector<cv::Mat>& shots);
// The whole-pixel shift that lays each 8-bit BGR shot onto the middle one (zero for the middle one,
// and for all of them when the shots are under 16 pixels on a side).
std::vector<cv::Point> ExposureShifts(const std::vector<cv::Mat>& shots);
// The shot (any sample type) moved by a shift, keeping its size; the uncovered strip repeats the edge.
cv::Mat ShiftedShot(const cv::Mat& shot, cv::Point shift);
