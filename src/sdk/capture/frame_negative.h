#pragma once
// The negative picture of a frame, made by the capture library for video devices whose driver has
// no negative of its own: every sample becomes its depth's maximum minus itself.

#include "sdk/camera/camera_frame.h"

// Inverts the frame's samples in place.
void InvertFrame(CameraFrame& frame);
