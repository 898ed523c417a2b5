#pragma once
// Block matching of block-matching and 3D filtering (Dabov et al., IEEE TIP 2007, section 3): the
// blocks of a search window around a reference block whose mean squared difference to it is below a
// limit, the most similar first, as many as a power of two allows.

#include <opencv2/core.hpp>

#include <vector>

struct Bm3dMatch {
    float distance; // mean squared difference to the reference block
    int x, y;       // the block's top-left pixel
};

struct Bm3dMatchOptions {
    int size = 8;          // block side in pixels
    int searchRadius = 8;  // candidates within this many pixels of the reference, each way
    int candidateStep = 1; // distance between candidate positions
    int maxGroup = 16;     // a power of two
    float maxDistance = 0; // mean squared difference a match stays below
};

// The group of the reference block at (x, y) of a one-channel float plane: the reference itself
// first, then its best matches; the count is a power of two.
void MatchBlocks(const cv::Mat& plane, int x, int y, const Bm3dMatchOptions& options,
                 std::vector<Bm3dMatch>& group);
