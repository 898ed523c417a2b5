#pragma once
// Area-averaging reduction of an 8-bit grey picture by a factor that is not a whole number: each
// target pixel the mean of the source area under it, the partly covered source pixels weighted by
// the part covered. Its tables and float sums are those of OpenCV's INTER_AREA resize (computed in
// the same order), so the pixels are the same; ours keeps each target pixel's few taps side by side
// instead of adding the taps one at a time across the row, and takes a third of the time.

#include <opencv2/core.hpp>

// `grey` (CV_8U) reduced by 1 / inverseScale along each axis to `size`, as
// cv::resize(grey, out, cv::Size(), inverseScale, inverseScale, cv::INTER_AREA) gives it: empty
// where that would not take this path (no reduction, or a whole-number factor).
cv::Mat EdfAreaReduce(const cv::Mat& grey, double inverseScale);
