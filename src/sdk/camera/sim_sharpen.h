#pragma once
// Sharpening of a streamed frame by unsharp masking: the frame plus strength times its difference
// from a Gaussian-blurred copy (OpenCV GaussianBlur and addWeighted). Raw mosaic frames are left
// alone, since neighbouring samples there belong to different colours.

#include "sdk/camera/camera_frame.h"

// Strength in percent; 0 leaves the frame unchanged.
void SharpenFrame(CameraFrame& frame, int strengthPercent);
