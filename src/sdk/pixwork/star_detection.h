#pragma once
// Stars of a frame for live stacking: the sky level and its noise from the median and the median
// absolute deviation of a lightly smoothed grey copy; pixels five noise widths above the sky form
// stars, each placed at its brightness-weighted centroid (sub-pixel) and ranked by its flux.

#include <opencv2/core.hpp>

#include <vector>

struct DetectedStar {
    cv::Point2f centre;
    float flux = 0; // sum of the star's pixels above the sky
};

// At most `maxStars` of the brightest stars of an 8-bit grey frame, brightest first.
std::vector<DetectedStar> FindStars(const cv::Mat& grey, int maxStars);

// The sky level and the noise around it (the median and 1.4826 times the median absolute deviation)
// of an 8-bit grey picture.
struct SkyLevel {
    float median = 0;
    float sigma = 0;
};
SkyLevel MeasureSky(const cv::Mat& grey);
