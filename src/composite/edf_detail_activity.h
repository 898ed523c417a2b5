#pragma once
// The single pass's focus measure. A frame's detail at a pixel is the squared difference between
// the frame and its sharpened version (the high boost's response), less a part that grows with
// brightness, summed over the channels; sums under 4 count as none. Five passes of a 3 x 3 box
// smoothing (the edges over their smaller neighbourhoods) then spread it, so that a pixel's weight
// says how sharp its surroundings are rather than itself alone.

#include "composite/edf_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// False when the run flag was found cleared.
bool MeasureDetail(const std::uint8_t* frame, const std::uint8_t* sharpened, int width, int height,
                   std::size_t stride, std::int32_t* activity, const EdfFlag* runFlag);
// One pass of in-place box smoothing; `rows` are three rows of `width` values to work in, and the
// map has a zero row below it. False when the run flag was found cleared.
bool SmoothActivity(std::int32_t* map, int width, int height, std::vector<std::int32_t> (&rows)[3],
                    const EdfFlag* runFlag);
