#pragma once
// The expand operation of the fusion pyramids (Burt & Adelson 1983, here in its cheap form): a
// coarser level is doubled by cell replication and then smoothed with the 3 x 3 binomial kernel
// (1 2 1 / 2 4 2 / 1 2 1) / 16, truncated toward zero. Values are integers with 4 fraction bits.

#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_worker_pool.h"

#include <cstddef>
#include <cstdint>

// Replicates level `coarseLevel` into the next finer level's cells (borders replicated).
void ExpandLevel(const EdfPyramidGeometry& pyramid, const std::int32_t* coarse, int coarseLevel,
                 std::int32_t* fine, EdfWorkerPool& workers);
// ExpandLevel into `expanded`, then `smoothed` = its binomial smoothing (outer ring filled).
void ExpandSmoothed(const EdfPyramidGeometry& pyramid, const std::int32_t* coarse, int coarseLevel,
                    std::int32_t* expanded, std::int32_t* smoothed, EdfWorkerPool& workers);
