#pragma once
// One colour channel of a frame as a Laplacian pyramid (Burt & Adelson 1983): each level is
// smoothed with a 5 x 5 box filter and reduced by 2 x 2 means; the reduced level, expanded again
// (edf_pyramid_expand.h), is subtracted to leave the level's detail. Values carry 4 fraction bits.

#include "composite/edf_frame_geometry.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_worker_pool.h"

#include <cstdint>

struct EdfChannelPyramidPlanes {
    std::int32_t* level0; // receives the details of level 0
    std::int32_t* packed; // section 1: details of levels 1 .. L and the residual at L + 1;
                          // section 2: the Gaussian of levels 1 .. L + 1
};

// `channel` 0, 1, 2 for red, green, blue.
void BuildChannelPyramid(const std::uint32_t* frameCells, int channel, const EdfFrameGeometry& frame,
                         const EdfPyramidGeometry& pyramid, const EdfChannelPyramidPlanes& planes,
                         EdfWorkerPool& workers);
