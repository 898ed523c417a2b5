#pragma once
// The panorama of deep colour images (16-bit samples) by the transform a stitcher estimated on their
// 8-bit views: each image warped at its full size with the stitcher's cameras, as OpenCV's stitcher
// composes, its exposure evened and the images blended across their whole overlaps
// (stitch_exposure.h); the seam finder, which cuts 8-bit pictures only, is not used.

#include "sdk/pixwork/pxwk_stitch.h"

#include <opencv2/core.hpp>
#include <opencv2/stitching.hpp>

#include <vector>

// images: every image given to the stitcher, in the same order (the stitcher's component picks
// those it placed); bands: 0 for feathering. Empty when it cannot be made.
cv::Mat ComposeDeepPanorama(const cv::Stitcher& stitcher, const cv::Ptr<cv::WarperCreator>& warper,
                            const std::vector<cv::Mat>& images, StitchExposureCompensation exposure,
                            int bands, double sampleMax);
