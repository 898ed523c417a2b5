#pragma once
// The stitcher's exposure evening and blending for its own compositions: gains fitted by an OpenCV
// compensator over the overlaps at about 0.1 megapixels, as OpenCV's stitcher does (block gains over
// a 4 x 4 grid of each image, enough for uneven lighting), and OpenCV's multi-band blender (Burt and
// Adelson 1983) or, with no bands, feathering. Deep colour images (16-bit samples) get the gains
// fitted on their 8-bit views and are blended at a scale that OpenCV's 16-bit signed blend holds:
// every bit for up to 14 bits a sample under four overlapping images, 13 of a 16-bit sample.

#include "sdk/pixwork/pxwk_stitch.h"

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/blenders.hpp>
#include <opencv2/stitching/detail/exposure_compensate.hpp>

#include <vector>

// images: 8-bit or 16-bit BGR with samples up to sampleMax; masks: empty for whole images;
// corners: each image's place in a common frame.
cv::Ptr<cv::detail::ExposureCompensator> FitStitchExposure(StitchExposureCompensation kind,
                                                           const std::vector<cv::Mat>& images,
                                                           const std::vector<cv::Mat>& masks,
                                                           const std::vector<cv::Point2d>& corners,
                                                           double sampleMax);
cv::Ptr<cv::detail::Blender> MakeStitchBlender(int bands);

// The factor that brings deep samples of 0 .. sampleMax into the blend of images at these places.
double DeepBlendScale(double sampleMax, const std::vector<cv::Rect>& places);
// A deep image with its gain (one of FitStitchExposure's, empty for none) as the blender takes it.
cv::Mat DeepForBlender(const cv::Mat& deep, const cv::Mat& gain, double scale);
// The blender's result back as 16-bit samples of 0 .. sampleMax.
cv::Mat DeepFromBlender(const cv::Mat& blended, double scale, double sampleMax);
// The gain of every image the compensator was fitted on (none when it evens nothing).
std::vector<cv::Mat> StitchGains(const cv::Ptr<cv::detail::ExposureCompensator>& exposure);
