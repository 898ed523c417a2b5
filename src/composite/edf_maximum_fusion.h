#pragma once
// Maximum-selection pyramid fusion (the choose-max rule of Burt & Kolczynski 1993): at every cell
// of every detail level the coefficient of the frame with the largest activity wins. The frame
// whose coefficient was largest is recorded as the cell's decision, from which depth-map stacking
// builds its depth map. The collapse adds the levels back up from the last frame's Gaussian at the
// coarsest level, with the background and clarity gains.

#include "composite/edf_frame_pyramids.h"
#include "composite/edf_fusion_state.h"
#include "composite/edf_options.h"
#include "composite/edf_pyramid_collapse.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_worker_pool.h"

// Folds one channel of frame `frame` into the fusion state. The best activity is compared before it
// is stored: channels sharing one activity state store it with the last channel only.
void SelectMaximumCoefficients(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state, int frame,
                               const EdfChannelPyramids& source, bool storeActivity, EdfWorkerPool& workers);
void CollapseMaximumChannel(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state,
                            const EdfCollapsePlanes& planes, const EdfPyramidOptions& options,
                            EdfWorkerPool& workers);
