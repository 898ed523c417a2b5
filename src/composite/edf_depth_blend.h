#pragma once
// The composite of depth-map stacking: every cell takes the colour of the frame its depth names,
// blended with the next frame by the depth's fraction (linear interpolation between the two
// neighbouring focal planes); unknown depths give cells without a value.

#include "composite/edf_step_context.h"

#include <cstddef>
#include <cstdint>

// The cells whose depth lies between frame `index` and the next (`next` is null for the last frame).
void BlendFrameByDepth(const std::uint32_t* depth, const std::uint32_t* frame, const std::uint32_t* next,
                       int index, std::uint32_t* result, std::size_t cells);
// Fills the result plane from the depth plane and frames 0 .. frameCount - 1.
void BlendByDepth(const EdfStepContext& step, int frameCount);
