#pragma once
// The second pass of island removal (edf_depth_islands.h): connected regions (4-neighbourhood) of
// valid cells with the same rounded depth are found by one raster scan with union-find (Rosenfeld
// and Pfaltz, "Sequential operations in digital picture processing", 1966), and those under
// `minimumSize` cells are set unknown. The regions are those a flood fill from every seed finds.

#include <cstdint>

// Each cell of a region under `minimumSize` cells gets 1 in `marks` (width x height cells), every
// other cell 0; the depths are only read.
void MarkSmallEqualDepthRegions(const std::uint32_t* depth, int width, int height, int minimumSize,
                                std::int32_t* marks);
// The marked cells set unknown; `labels` is scratch of width x height cells.
void RemoveSmallEqualDepthRegions(std::uint32_t* depth, int width, int height, int minimumSize,
                                  std::int32_t* labels);
