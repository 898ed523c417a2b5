#pragma once
// The simulated camera's focus motor: its travel, and the autofocus search that moves it a step
// each streamed frame.

#include "sdk/camera/camera_focus_controls.h"
#include "sdk/camera/sim_camera_part.h"

struct CameraFrame;

class SimFocusControls final : public CameraFocusControls, private SimCameraPart {
public:
    explicit SimFocusControls(SimCameraShared& shared) : SimCameraPart(shared) {}

    int GetFocusRange(int* highest, int* lowest, int* distanceAtHighestUm,
                      int* distanceAtLowestUm) const override;

    // Moves the focus motor one frame's way and feeds the autofocus search the frame's sharpness.
    void StepAutofocus(const CameraFrame& frame);
};
