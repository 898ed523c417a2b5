#pragma once
// The end of pyramid fusion: every channel's fused pyramid is collapsed (maximum or weighted rule)
// and the three channels are written into the result plane, scaled by the brightness setting.

#include "composite/edf_channel_fusion.h"
#include "composite/edf_fusion_state.h"
#include "composite/edf_options.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_step_context.h"

#include <cstdint>

void ComposePyramid(const EdfStepContext& step, const EdfPyramidGeometry& pyramid,
                    const EdfPyramidOptions& options, EdfFusionRule rule);

// Fuses the frames channel by channel (edf_channel_fusion.h), each channel collapsed as soon as it
// is fused, and writes the three into the result plane; false when stopped or short of memory.
bool FuseAndComposeByChannels(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frames,
                              const EdfPyramidOptions& options, EdfFusionRule rule,
                              const EdfFusionProgress& progress);

// Writes the channels' level 0 (4 fraction bits) into the result plane as frame cells.
void WriteComposite(const EdfStepContext& step, const EdfPyramidGeometry& pyramid,
                    std::int32_t* const channels[3], int brightnessPercent);
// The same for one channel (0, 1, 2 for red, green, blue); the cells' other channels stay.
void WriteCompositeChannel(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int channel,
                           const std::int32_t* values, int brightnessPercent);
