#pragma once
// The end of pyramid fusion: every channel's fused pyramid is collapsed (maximum or weighted rule)
// and the three channels are written into the result plane, scaled by the brightness setting.

#include "composite/edf_fusion_state.h"
#include "composite/edf_options.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_step_context.h"

#include <cstdint>

void ComposePyramid(const EdfStepContext& step, const EdfPyramidGeometry& pyramid,
                    const EdfPyramidOptions& options, EdfFusionRule rule);

// Writes the channels' level 0 (4 fraction bits) into the result plane as frame cells.
void WriteComposite(const EdfStepContext& step, const EdfPyramidGeometry& pyramid,
                    std::int32_t* const channels[3], int brightnessPercent);
