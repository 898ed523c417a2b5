#pragma once
// Filling the unknown cells of the depth map. Known cells (and unknown ones with known neighbours,
// which take their mean) stay fixed; the others relax towards the mean of their neighbours, a
// membrane interpolation solved by multigrid cycles: restriction by 3 x 3 means, three cycles on
// each coarser grid, bilinear prolongation and a 5-point smoothing; two 3 x 3 smoothing passes
// finish it. Depths keep 8 more fraction bits while they are filled.

#include "composite/edf_step_context.h"

// `frameCount` bounds the filled depths (at the last frame).
void FillDepthMap(const EdfStepContext& step, int frameCount);
