#pragma once
// A part of the simulated camera: one capability group's operations over the sensor state all parts
// share, reached under the names the camera's own code uses (model_, mutex_, state_).

#include "sdk/camera/camera_model.h"

#include <mutex>

struct SimCameraShared;
struct SimCameraState;

class SimCameraPart {
protected:
    explicit SimCameraPart(SimCameraShared& shared);

    SimCameraShared& shared_;
    const CameraModel& model_;
    std::mutex& mutex_; // guards *state_
    SimCameraState* const state_;
};
