#pragma once
// Removing islands from the depth map: connected regions (4-neighbourhood, found by flood fill) of
// similar depth that are too small to be a surface are set unknown, for the fill to replace. A
// first pass joins cells within a frame of each other and removes regions under 3 x `minimumSize`
// cells; a second joins only equal depths and removes regions under `minimumSize`.

#include "composite/edf_step_context.h"

#include <cstdint>

// `depthCount` bounds the depths the first pass joins (the frames loaded).
void RemoveDepthIslands(std::uint32_t* depth, int width, int height, int depthCount, int minimumSize,
                        const EdfFlag* runFlag);
// The same with the two passes side by side on the workers.
void RemoveDepthIslands(std::uint32_t* depth, int width, int height, int depthCount, int minimumSize,
                        const EdfFlag* runFlag, EdfWorkerPool& workers);
// The same on the pool's depth plane.
void RemoveDepthIslands(const EdfStepContext& step, int depthCount, int minimumSize);
