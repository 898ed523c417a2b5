#pragma once
// Alignment of a focus stack held in planes: the colours are equalised (edf_colour_equalisation.h),
// the frames registered onto one of them (edf_stack_registration.h) and every other frame
// resampled onto that frame's geometry; the margins are mirrored again afterwards.

#include "composite/edf_options.h"
#include "composite/edf_stack_registration.h"
#include "composite/edf_step_context.h"

// The registration the frames were resampled by; no frames in it when alignment is off, the stack
// has fewer than two frames or the run was cancelled before resampling. Frames it left out are gone
// from the planes: the stacked ones lie in planes 0 .. frames.size() - 1.
EdfStackRegistration AlignFrameStack(const EdfStepContext& step, int frameCount,
                                     const EdfAlignOptions& options);
