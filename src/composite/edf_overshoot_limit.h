#pragma once
// Keeps a sharpened channel within the values the frames themselves have around each pixel: from
// the darkest to the brightest frame value in the 3 x 3 neighbourhood (smaller at the edges). The
// high boost steepens edges and lifts fine detail inside that span, but its overshoot beyond it
// would draw a bright rim around the bright parts of the composite, brighter than any frame there.

#include "composite/edf_types.h"

#include <cstddef>
#include <cstdint>

// The per-pixel darkest and brightest values of the frames, in the frames' 24-bit layout.
struct EdfFrameRange {
    const std::uint8_t* darkest;
    const std::uint8_t* brightest;
    std::size_t stride;
};

// `plane` holds `width` values a row, `planeStride` floats apart, each `planeScale` times the
// value it stands for (an unnormalised inverse transform); `byte` is the channel's byte within a
// pixel of the range maps. False when the run flag was found cleared.
bool LimitToNeighbourRange(float* plane, std::size_t planeStride, float planeScale,
                           const EdfFrameRange& range, int byte, int width, int height,
                           const EdfFlag* runFlag);
