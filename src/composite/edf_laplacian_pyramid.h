#pragma once
// One colour channel of a frame as a Laplacian pyramid (Burt & Adelson 1983): each level is
// smoothed with a 5 x 5 box filter and reduced by 2 x 2 means; the reduced level, expanded again
// (edf_pyramid_expand.h), is subtracted to leave the level's detail. Values carry 4 fraction bits.
//
// Levels 1 .. L are built into a packed plane. Level 0, the largest, is made a row at a time as the
// fusion reads it (edf_level0_rows.h), from the frame's cells and the Gaussian of level 1, which the
// packed plane keeps.

#include "composite/edf_frame_geometry.h"
#include "composite/edf_level0_rows.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_worker_pool.h"

#include <cstdint>

// `channel` 0, 1, 2 for red, green, blue. `packed` receives, in section 1, the details of levels
// 1 .. L and the residual at L + 1, in section 2 the Gaussian of levels 1 .. L + 1.
void BuildChannelPyramid(const std::uint32_t* frameCells, int channel, const EdfFrameGeometry& frame,
                         const EdfPyramidGeometry& pyramid, std::int32_t* packed, EdfWorkerPool& workers);
