#pragma once
// Which tiles of a stage scan overlap, and by how much: ORB features (Rublee et al. 2011, found
// down to faint contrast: stitch_feature_finder.h) matched pairwise by OpenCV's affine best-of-two-nearest
// matcher. A quick survey with each tile's strongest features picks the pairs worth matching in full; the
// offset of a pair is the median of its inliers' offsets.

#include "sdk/pixwork/stitch_translation_placement.h"

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

struct ScanMatchOptions {
    int features = 1500;           // per tile
    float matchConfidence = 0.65f; // the matcher's nearest-neighbour ratio confidence
    double joinedConfidence = 1.0; // pairs below this are left out
};

// greys: the tiles as 8-bit grey. The pairs joined with enough confidence; nothing when any of them
// turns or scales (not a stage scan).
std::optional<std::vector<TileOffset>> FindScanPairs(const std::vector<cv::Mat>& greys,
                                                     const ScanMatchOptions& options);

// The tiles of the largest group that pairs join, in order.
std::vector<int> LargestGroup(int count, const std::vector<TileOffset>& pairs);
