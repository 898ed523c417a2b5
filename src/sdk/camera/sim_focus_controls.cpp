#include "sdk/camera/sim_focus_controls.h"

#include "sdk/camera/sim_camera_state.h"

#include <algorithm>

using namespace sim_camera_detail;

void SimFocusControls::StepAutofocus(const CameraFrame& frame) {
    constexpr int kMotorStepPerFrame = 60; // the motor's speed
    {
        std::lock_guard lock(mutex_);
        if (!state_->autofocus.running())
            return;
    }
    const double sharpness = FrameSharpness(frame);
    bool moved = false;
    {
        std::lock_guard lock(mutex_);
        SimCameraState& s = *state_;
        if (!s.autofocus.running())
            return;
        // The search judges a frame only once the motor has arrived where it was sent.
        if (s.renderedFocus == s.focusTarget && s.focusPosition == s.focusTarget)
            s.focusTarget = s.autofocus.OnFrame(s.renderedFocus, sharpness);
        const int toGo = s.focusTarget - s.focusPosition;
        const int step = std::clamp(toGo, -kMotorStepPerFrame, kMotorStepPerFrame);
        s.focusPosition += step;
        moved = step != 0;
    }
    if (moved)
        shared_.Notify(CameraEventCode::FocusMoved);
}

int SimFocusControls::GetFocusRange(int* highest, int* lowest, int* distanceAtHighestUm,
                                    int* distanceAtLowestUm) const {
    if (!(model_.flags & CameraCaps::Autofocus))
        return kNotImplemented;
    // A C-mount lens focusing from 10 mm at one end of the travel to 30 mm at the other.
    *highest = SimAutofocus::kMaxPosition;
    *lowest = SimAutofocus::kMinPosition;
    *distanceAtHighestUm = 30000;
    *distanceAtLowestUm = 10000;
    return kOk;
}
