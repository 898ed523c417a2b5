#pragma once
// Activity-weighted pyramid fusion (the weighted-average mode of Burt & Kolczynski 1993): every
// detail coefficient becomes the mean of the frames' coefficients weighted by activity + 1, so
// that a cell without activity anywhere still averages the frames' detail. The sums are 64-bit
// (edf_fusion_state.h). The collapse divides, adds the levels back up from the last frame's
// Gaussian at the coarsest level and applies the background and clarity gains.

#include "composite/edf_frame_pyramids.h"
#include "composite/edf_fusion_state.h"
#include "composite/edf_options.h"
#include "composite/edf_pyramid_collapse.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_worker_pool.h"

// Adds one channel of a frame to the fusion state.
void AccumulateWeightedCoefficients(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state,
                                    const EdfChannelPyramids& source, EdfWorkerPool& workers);
void CollapseWeightedChannel(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state,
                             const EdfCollapsePlanes& planes, const EdfPyramidOptions& options,
                             EdfWorkerPool& workers);
