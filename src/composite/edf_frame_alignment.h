#pragma once
// Alignment of a focus stack: the colours are equalised (edf_colour_equalisation.h), every frame
// k is matched onto frame k - 1 (shift and scale, or shift, scale and rotation), and the transforms
// are chained so that every frame is resampled onto the last frame's geometry; the margins are
// mirrored again afterwards.

#include "composite/edf_options.h"
#include "composite/edf_shift_scale_search.h"
#include "composite/edf_step_context.h"

#include <vector>

// The transforms found, index k for frame k onto frame k - 1 (index 0 unused); empty when the
// stack has fewer than two frames or the run was cancelled before matching began.
std::vector<EdfAlignTransform> AlignFrameStack(const EdfStepContext& step, int frameCount,
                                               const EdfAlignOptions& options);
std::vector<EdfAlignTransform> AlignShiftScale(const EdfStepContext& step, int frameCount);
std::vector<EdfAlignTransform> AlignShiftScaleRotate(const EdfStepContext& step, int frameCount,
                                                     int maxAngleHundredths);
