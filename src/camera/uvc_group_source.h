#pragma once
// How a UVC-style side-bar group reaches its camera: a video device through its driver controls, or
// a network camera that carries UVC through its parameters.

#include "camera/camera_context.h"

enum class UvcGroupSource { None, Device, Network };

// `otherChips`: the bridge-chip bits whose devices have groups of their own.
UvcGroupSource UvcSourceOf(const CameraContext& context, int otherChips);
