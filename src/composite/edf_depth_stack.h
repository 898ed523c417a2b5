#pragma once
// Depth-map stacking, after the frames went through maximum fusion: a depth map from the fusion
// decisions (edf_depth_map.h), cleared of islands (edf_depth_islands.h), filled (edf_depth_fill.h)
// and low-passed (edf_band_filter.h); the frames blended by depth (edf_depth_blend.h); the
// composite sharpened with a high boost and its contrast stretched (edf_contrast_stretch.h).

#include "composite/edf_band_filter.h"
#include "composite/edf_channel_fusion.h"
#include "composite/edf_options.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_step_context.h"

void ComposeDepthStack(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, EdfBandFilter& filter,
                       EdfFrameCounts& counts, const EdfDepthOptions& options);

// The frames' fusion and all of the above, the fusion going channel by channel (edf_channel_fusion.h)
// with each channel's depth vote taken as soon as it is fused. False when stopped or short of a plane.
bool FuseAndComposeDepthStack(const EdfStepContext& step, const EdfPyramidGeometry& pyramid,
                              EdfBandFilter& filter, EdfFrameCounts& counts, const EdfDepthOptions& options,
                              const EdfFusionProgress& progress);
