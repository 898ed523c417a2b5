#pragma once
// The composite of depth-map stacking: every cell takes the colour of the frame its depth names,
// blended with the next frame by the depth's fraction (linear interpolation between the two
// neighbouring focal planes); unknown depths give cells without a value.

#include "composite/edf_step_context.h"

#include <cstddef>
#include <cstdint>

// Cells [first, end) of the result from the depth plane and the frames 0 .. frameCount - 1 (each
// cell blended between the frame its depth names and the next; the last frame's cells take it
// alone). Cells whose depth names no frame keep what they hold.
void BlendCellsByDepth(const std::uint32_t* depth, const std::uint32_t* const* frames, int frameCount,
                       std::uint32_t* result, std::size_t first, std::size_t end);
// Fills the result plane from the depth plane and frames 0 .. frameCount - 1.
void BlendByDepth(const EdfStepContext& step, int frameCount);
