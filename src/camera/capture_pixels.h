#pragma once
// The newest frame of a capture (a camera or a playing video file) read at single points, for the
// line profile of a live window.

#include "sdk/capture/frame_pixels.h"
#include "sdk/capture/vcore.h"

#include <QPoint>

#include <cstdint>
#include <vector>

// A sample for each point inside the frame, in order, and the frame's value maximum. False when the
// capture has no frame yet.
bool SampleCapturePixels(HVCORE capture, const std::vector<QPoint>& points, std::vector<COLORREF16>* samples,
                         std::uint16_t* maximum);
