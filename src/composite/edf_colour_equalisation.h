#pragma once
// Colour equalisation before alignment: the red, green and blue of every frame are scaled so that
// their sums over a sparse grid (about 100 x 100 samples) match the last frame's. Lighting that
// drifts through a stack would otherwise show as a difference the alignment tries to explain away.
// A channel that would pass 255 clips on its own, so that highlights stay as white as they were.

#include "composite/edf_frame_geometry.h"
#include "composite/edf_step_context.h"

#include <array>
#include <cstddef>
#include <cstdint>

using EdfChannelSums = std::array<std::uint64_t, 3>; // red, green, blue

// Sums over the sparse grid, each at least 1.
EdfChannelSums SampleChannelSums(const std::uint32_t* cells, const EdfFrameGeometry& frame);
// Scales the channels of `cells` by reference / sums.
void ScaleChannels(std::uint32_t* cells, std::size_t count, const EdfChannelSums& sums,
                   const EdfChannelSums& reference);
// Equalises frames 0..frameCount-1 to the last frame.
void EqualizeFrameColours(const EdfStepContext& step, int frameCount);
