#pragma once
// The simulated camera's histogram of one frame: 256 bins per channel blue, green, red and grey, of
// the top eight bits of each sample.

#include "sdk/camera/camera_frame.h"
#include "sdk/camera/native_camera.h"

// The table (0 blue, 1 green, 2 red) of each site of a raw frame's 2x2 filter tile (left to right,
// top to bottom), from the frame's FOURCC; no pattern counts as RGGB.
void FilterSiteTables(std::uint32_t bayer, int sites[4]);

// Counts every sample of the frame. Colour frames fill blue, green and red and their luma
// (0.114 B + 0.587 G + 0.299 R) as grey; grey frames fill grey only; raw frames count each sample in
// the colour of its filter site and every sample in grey.
void CountFrameHistogram(const CameraFrame& frame, NativeCameraInterface::HistogramTables& tables);
