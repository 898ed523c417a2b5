#pragma once
// Fitting a neighbour map by the enhanced correlation coefficient (Evangelidis and Psarakis, 2008:
// "Parametric image alignment using enhanced correlation coefficient maximization"): the map that
// maximises the zero-mean normalised correlation of the two grey levels, found by Gauss-Newton
// steps from a start. It goes by the grey levels themselves, not by their phases, so it holds on
// pictures phase correlation finds little in: smooth shading, whose few frequencies whitening
// drowns in noise, and a few specks on black. Both pictures are smoothed alike first, so that
// frames focused differently compare by what they share.

#include <opencv2/core.hpp>

#include <vector>

struct EdfCorrelationFit {
    cv::Matx23d map;           // moving-frame coordinates of each reference pixel
    double coefficient = -1.0; // correlation of the pictures under the map, -1..1
    double compared = -1.0;    // correlation under the map given to compare with, measured alike
};

// The best map, a similarity (with rotation only when asked), found from each start in turn; the
// coefficient -1 when no start converged. Reference and moving are single-channel float greys of
// the same size. A correlation is measured on the smoothed greys, over the part of the reference
// the moved frame covers; `compared`, when given, is measured the same way, so that another map
// can be weighed against the fit.
EdfCorrelationFit EdfFitByCorrelation(const cv::Mat& reference, const cv::Mat& moving,
                                      const std::vector<cv::Matx23d>& starts, bool rotation,
                                      const cv::Matx23d* compared = nullptr);
