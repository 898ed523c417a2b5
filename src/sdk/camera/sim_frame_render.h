#pragma once
// Draws one simulated frame from a render plan: a noisy sample around every expected value, in row
// bands on OpenCV's thread pool, then the steps that must follow the noise (clipping, the
// saturation mix, the tone curve).

#include "sdk/camera/camera_frame.h"
#include "sdk/camera/sim_render_plan.h"

#include <atomic>
#include <cstdint>

// The frame is already shaped to the plan's output (size, format, bit depth); frameKey makes each
// frame's noise its own. Bands not yet begun are skipped once keepGoing turns false (a stopping
// camera does not finish a frame nobody will see); the result is then incomplete.
void DrawFrameFromPlan(const SimRenderPlan& plan, std::uint32_t frameKey, CameraFrame& frame,
                       const std::atomic<bool>* keepGoing = nullptr);
