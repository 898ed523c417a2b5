#pragma once
// Exposure fusion (Mertens, Kautz, Van Reeth 2007, "Exposure Fusion"): differently exposed shots of
// one scene are blended in a Laplacian pyramid (Burt and Adelson 1983), each level of each shot
// weighted by the Gaussian pyramid of its weight map (exposure_fusion_weights.h), and the blended
// pyramid is collapsed into one picture. No exposure times or camera response are needed.
//
// The blended pyramid grows shot by shot, so only one shot's pyramids are held at a time; every
// level's filtering and blending runs over row bands on all cores.

#include "sdk/pixwork/exposure_fusion_weights.h"

#include <opencv2/core.hpp>

#include <vector>

// 8-bit BGR shots of one size (at least one) -> 32-bit float BGR, about 0 .. 1 (not clipped), the
// same picture as OpenCV's MergeMertens with these weights.
cv::Mat FuseExposures(const std::vector<cv::Mat>& shots, const ExposureFusionWeights& weights = {});
// Deep shots (16-bit BGR samples of 0 .. sampleMax) weighted by their 8-bit views (weightShots, one
// a shot): the same picture, 0 .. 1, from every bit the shots hold.
cv::Mat FuseExposures(const std::vector<cv::Mat>& shots, const std::vector<cv::Mat>& weightShots,
                      double sampleMax, const ExposureFusionWeights& weights = {});
