#pragma once
// The depth map of depth-map stacking (depth from focus), read from the decisions of maximum
// fusion (edf_maximum_fusion.h): in every channel, a coarse cell whose detail is strong passes its
// decision down to the finer cells below it that show less detail, level by level, the threshold
// falling by one step per level; level 0 keeps its own decision where its detail exceeds twice the
// threshold. The three channels then vote: a cell gets the frame two of them agree on, otherwise
// it stays unknown.

#include "composite/edf_fusion_state.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_step_context.h"

// `levels` (held within 3 .. L + 1) pass decisions down; `threshold` is the detail one level needs.
void BuildDepthMap(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int levels, int threshold);

// The same channel by channel (edf_channel_fusion.h): one channel's fused state becomes its vote,
// kept packed with the other channels' in the votes plane until the depth is read from them; the
// state's packed levels are changed on the way.
// `frames`: the stack's frames, which the decisions name.
void AddChannelDepthVote(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int levels,
                         int threshold, const EdfFusionChannel& state, int channel, int frames);
void DepthFromChannelVotes(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frames);
