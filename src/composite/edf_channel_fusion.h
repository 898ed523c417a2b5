#pragma once
// Pyramid fusion one colour channel at a time. Fusing all three channels of a frame at once holds
// three channels' fusion planes for the whole run; here every frame's pyramid of one channel is
// fused (maximum or weighted rule, edf_maximum_fusion.h, edf_weighted_fusion.h), the channel's
// state is handed on (collapsed into the result, or read for depth votes) and let go before the
// next channel starts, so one channel's state is held at a time. The frame's activity pyramid is
// built again for every channel: that costs less time than the memory of two more states.
// The result is the same as fusing all channels of a frame together.

#include "composite/edf_fusion_state.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_step_context.h"

#include <functional>

// Called with the channel's fused state (its planes pinned) once every frame is in it; the state is
// let go after the call, which may change it. The work planes of edf_frame_pyramids.h are pinned
// too; the spare section of the activity plane holds the state's packed activity, the others are
// free for the call's own work.
using EdfChannelTakeOut = std::function<void(const EdfFusionChannel& state, int channel)>;
// Called after each of the 3 x frames passes with the pass's index (0 first); false stops the fusion.
using EdfFusionProgress = std::function<bool(int pass, int passes)>;

// False when stopped or when a plane could not be had (nothing more is taken out then).
bool FuseChannelByChannel(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frames,
                          EdfFusionRule rule, const EdfChannelTakeOut& takeOut,
                          const EdfFusionProgress& progress);
