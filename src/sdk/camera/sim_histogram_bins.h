#pragma once
// The simulated camera's histogram at its bit depth: 2^k bins per channel (k the frame's significant
// bits), red, green and blue one after another, or one grey channel for grey and raw frames.

#include "sdk/camera/camera_frame.h"

#include <cstdint>
#include <vector>

// Fills `counts` and returns the info word: k in bits 0 to 4, bit 15 set for one (grey) channel.
std::uint32_t CountFrameBins(const CameraFrame& frame, std::vector<std::uint32_t>& counts);
