#pragma once
// Lays one frame's stars onto a reference frame's: the brightest stars of both vote for the shift
// that brings most of them onto each other (pairs within a tolerance), then the pairs that agree fit
// a similarity transform (rotation, scale and shift) by RANSAC (OpenCV's estimateAffinePartial2D).
// The vote assumes the field turns little between frames, as it does over a live stack.

#include "sdk/pixwork/star_detection.h"

#include <opencv2/core.hpp>

#include <vector>

enum class StarMatchResult { Matched, TooFewStars, NoMatches };

// On Matched, `transform` (2x3, CV_64F) maps the frame's pixels onto the reference's.
StarMatchResult MatchStars(const std::vector<DetectedStar>& reference, const std::vector<DetectedStar>& frame,
                           cv::Mat& transform);

// Fewer stars than this in either frame cannot be matched with confidence.
constexpr int kMinimumMatchedStars = 3;
