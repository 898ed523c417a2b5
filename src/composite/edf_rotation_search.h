#pragma once
// The rotation between two neighbouring frames, found by successive parabolic interpolation over
// the angle: each round probes the current angle and one step either side; a probe rotates the
// candidate (nearest cell), finds its best shift and scale (edf_shift_scale_search.h) and scores
// them on a centred disc. A parabola through the three costs proposes the next angle, and the step
// halves when the centre wins. A search that runs beyond 45 degrees has lost the scene and gives
// the identity.

#include "composite/edf_align_pyramid.h"
#include "composite/edf_shift_scale_search.h"
#include "composite/edf_types.h"
#include "composite/edf_worker_pool.h"

#include <cstdint>

struct EdfRotationSearchInput {
    const std::uint32_t* candidate = nullptr; // the frame plane to match
    const std::uint32_t* reference = nullptr; // the neighbour it is matched onto
    const EdfAlignPyramid* referencePyramid = nullptr;
    int width = 0; // of the planes
    int height = 0;
    int maxAngleHundredths = 0; // the first step, hundredths of a degree
};

struct EdfRotationSearchScratch {
    std::uint32_t* rotated = nullptr; // a plane for the rotated candidate
    std::uint32_t* pyramid = nullptr; // a plane for the rotated candidate's coarser levels
};

EdfAlignTransform SearchRotation(const EdfRotationSearchInput& input, const EdfRotationSearchScratch& scratch,
                                 EdfWorkerPool& workers, const EdfFlag* runFlag);
