#pragma once
// The image pyramid alignment matches on: every level halves the one before by averaging 2 x 2
// cells per channel (rounded), down to about 32 cells on the shorter side, so that the search can
// start coarse where a shift of one cell covers many pixels.

#include "composite/edf_worker_pool.h"

#include <cstdint>

struct EdfAlignPyramid {
    static constexpr int kMaxLevels = 25;
    const std::uint32_t* level[kMaxLevels] = {};
    int width[kMaxLevels] = {};
    int height[kMaxLevels] = {};
    int count = 0;
};

// Level 0 is `plane` itself; the coarser levels are written one after another into `scratch`.
EdfAlignPyramid BuildAlignPyramid(const std::uint32_t* plane, int width, int height, std::uint32_t* scratch,
                                  EdfWorkerPool& workers);
