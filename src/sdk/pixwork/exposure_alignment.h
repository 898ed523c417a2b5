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
