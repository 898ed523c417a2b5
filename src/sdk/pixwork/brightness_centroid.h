#pragma once
// Where a planet or the moon sits in a frame: the centroid of the brightness above the sky (three
// noise widths over the median), which follows the disc however its detail changes with the seeing.

#include <opencv2/core.hpp>

#include <optional>

// The centroid of an 8-bit grey frame; none when nothing stands above the sky.
std::optional<cv::Point2d> BrightnessCentroid(const cv::Mat& grey);
