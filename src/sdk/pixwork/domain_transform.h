#pragma once
// Edge-aware filtering by the domain transform (Gastal and Oliveira, "Domain Transform for Edge-Aware
// Image and Video Processing", ACM TOG 30(4), SIGGRAPH 2011): each row (then each column) is laid on
// a line stretched by the picture's own differences, ct'(x) = 1 + sigma_s / sigma_r * sum |I_k'(x)|,
// and filtered there with a 1D filter of shrinking width over three horizontal and vertical passes.
// Works on floating-point pictures, so deep colour keeps its 16 bits.

#include <opencv2/core.hpp>

enum class DomainFilter {
    Recursive,             // the recursive (exponential) filter, section 4.3
    NormalizedConvolution, // the box filter of normalised convolution, section 4.1
};

// The filtered picture of a CV_32FC1 or CV_32FC3 one with samples from 0 to 1.
cv::Mat DomainTransformFilter(const cv::Mat& picture, DomainFilter filter, float sigmaSpatial,
                              float sigmaRange, int iterations = 3);

// One horizontal pass of each filter over every row, in place: `derivative` (CV_32FC1, the picture's
// size) holds ct'(x) of each pixel, its first column unused; sigma is the pass's spatial sigma.
void RecursiveFilterRows(cv::Mat& picture, const cv::Mat& derivative, float sigma);
void NormalizedConvolutionRows(cv::Mat& picture, const cv::Mat& derivative, float sigma);
