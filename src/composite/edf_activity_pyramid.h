#pragma once
// The focus measure of pyramid fusion: the frame's grey image (mean of its three channels) is
// built into a Laplacian pyramid (2 x 2 means to reduce, edf_pyramid_expand.h to expand) and every
// coefficient is replaced by its square. That band-pass energy is the cell's activity: how much
// sharp detail the frame shows there at that scale (the salience of Burt & Kolczynski 1993, taken
// on single cells rather than a window).
//
// Levels 1 .. L are built into a packed plane. Level 0, the largest, is made a row at a time as the
// fusion reads it (edf_level0_rows.h), from the frame's cells and a copy of the grey of level 1.

#include "composite/edf_frame_geometry.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_worker_pool.h"

#include <cstdint>

struct EdfActivityPlanes {
    std::int32_t* packed;     // receives levels 1 .. L (and the grey residual at L + 1)
    std::int32_t* greyLevel1; // receives the grey of level 1, laid out as that level
};

void BuildActivityPyramid(const std::uint32_t* frameCells, const EdfFrameGeometry& frame,
                          const EdfPyramidGeometry& pyramid, const EdfActivityPlanes& planes,
                          EdfWorkerPool& workers);
