#pragma once
// The two estimate steps of block-matching and 3D filtering (Dabov, Foi, Katkovnik and Egiazarian,
// IEEE TIP 2007), each over the reference blocks of one band of rows. Every plane is CV_32F at the
// 8-bit scale; the first plane (luminance) is the one blocks are matched on, and the group found there
// serves every plane, as the paper's colour variant does.

#include "sdk/pixwork/bm3d_aggregation.h"
#include "sdk/pixwork/bm3d_matching.h"

#include <opencv2/core.hpp>

#include <vector>

struct Bm3dStepOptions {
    Bm3dMatchOptions match;
    float sigma = 0; // the noise's standard deviation in the planes' units
};

// Step 1 (section 4.1): each group is transformed in 3D, coefficients below 2.7 sigma are set to zero
// and the blocks transformed back make the basic estimate, weighted by the inverse of the retained
// coefficients' noise.
void HardThresholdStep(const std::vector<cv::Mat>& noisy, const Bm3dStepOptions& options,
                       const std::vector<int>& rows, const std::vector<int>& columns, Bm3dAggregation& out);

// Step 2 (section 4.2): groups are matched on the basic estimate; the noisy group's 3D coefficients
// are shrunk by the empirical Wiener gain |B|^2 / (|B|^2 + sigma^2) of the basic group's, weighted
// by the inverse of the gains' noise.
void WienerStep(const std::vector<cv::Mat>& noisy, const std::vector<cv::Mat>& basic,
                const Bm3dStepOptions& options, const std::vector<int>& rows, const std::vector<int>& columns,
                Bm3dAggregation& out);
