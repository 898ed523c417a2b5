#pragma once
// The picture parameters of the simulated network camera (colour adjustment 6 to 10, sampling 13,
// power line 14, mirroring 36 and 37): each is a setting of the sensor behind the camera, with the
// range its device record offers.

#include "sdk/camera/native_camera.h"

#include <span>

struct NetPictureParam {
    int id;
    int minimum, maximum, defaultValue;
    int (*get)(const NativeCameraInterface& camera, int* value);
    int (*put)(NativeCameraInterface& camera, int value);
};

std::span<const NetPictureParam> NetPictureParams();
// Null when the id is no picture parameter.
const NetPictureParam* FindNetPictureParam(int id);
