#pragma once
// Colour equalisation of a focus series: the red, green and blue of every frame are scaled so that
// their sums over a sparse grid (about 100 x 100 samples) match the last frame's. Lighting that
// drifts through a stack would otherwise show as frames of different colour side by side in the
// composite. A channel that would pass 255 clips on its own, so that highlights stay as white as
// they were. Frames that alignment has moved are summed over the points every one of them covers:
// frames that drift across a picture whose colour changes from one side to the other (a sky) see
// different parts of it, and sums over each frame's own view would take that for lighting.

#include "composite/edf_frame_geometry.h"
#include "composite/edf_step_context.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

using EdfChannelSums = std::array<std::uint64_t, 3>; // red, green, blue

// Where the sums are taken: every point of the grid over the whole plane, or only the points no
// frame has from outside its picture (cells alignment resampled from beyond the frame, and margins).
enum class EdfEqualisationArea { WholePlane, SharedView };

// Sums over the sparse grid, each at least 1; with `shared`, over the points it marks alone (one
// byte per grid point, in rows).
EdfChannelSums SampleChannelSums(const std::uint32_t* cells, const EdfFrameGeometry& frame,
                                 const std::vector<std::uint8_t>* shared = nullptr);
// Scales the channels of `cells` by reference / sums.
void ScaleChannels(std::uint32_t* cells, std::size_t count, const EdfChannelSums& sums,
                   const EdfChannelSums& reference);
// Equalises frames 0..frameCount-1 to the last frame. Over the shared view, the whole plane is
// summed when the frames share no point of the grid.
void EqualizeFrameColours(const EdfStepContext& step, int frameCount,
                          EdfEqualisationArea area = EdfEqualisationArea::WholePlane);
