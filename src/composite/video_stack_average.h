#pragma once
// The still of a video stack: each byte is its running sum divided by the number of frames,
// truncated, in a fresh 24-bit image (the video's own format says nothing about the still).

#include "image/packed_dib.h"

#include <cstdint>
#include <vector>

// sums: width x height x 3 totals (blue, green, red), rows top to bottom. Empty on a bad size or
// no frames.
PackedDib MeanOfFrameSums(const std::vector<std::uint32_t>& sums, int frames, int width, int height);
