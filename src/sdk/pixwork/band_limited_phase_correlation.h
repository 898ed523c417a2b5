#pragma once
// The sub-pixel shift between two pictures of one scene by phase correlation over a limited band
// of frequencies. Plain phase correlation whitens the spectrum, so the finest detail, which a
// camera samples with aliasing and which moves by a fraction of a pixel inconsistently, votes as
// much as the rest and pulls the peak toward a whole pixel (by up to a third of a pixel on
// star fields). Weighting the normalised cross-power spectrum by a Gaussian leaves out the aliased
// band (Stone et al. 2001 drop it outright) and makes the peak itself a sampled Gaussian, whose
// place three samples give exactly (the three-point Gaussian estimator, Willert and Gharib 1991).

#include <opencv2/core.hpp>

#include <optional>

// a, b: single-channel 32-bit float pictures of one size (an even DFT size); window: their
// apodisation (a Hanning window). The shift of b against a as cv::phaseCorrelate reports it
// (b(x) = a(x - shift)); nothing when no peak stands out.
std::optional<cv::Point2d> BandLimitedPhaseShift(const cv::Mat& a, const cv::Mat& b, const cv::Mat& window);
