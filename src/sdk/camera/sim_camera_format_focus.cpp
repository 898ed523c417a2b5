// The simulated camera's output format, read-out speed and chrome, and its focus motor with
// autofocus.

#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_camera_state.h"

#include "platform/win32_types.h"

#include <algorithm>
#include <cmath>

using namespace sim_camera_detail;

// ---- Output format, read-out speed and chrome ----

int SimulatedCamera::OutputBits(const State& s) const {
    // Id 8 counts as not raw and follows the bit depth option alone. Id 0 does the same, while any
    // other id gives the model's full depth even with the option at 0.
    const bool raw = s.pixelFormatId != 8;
    const bool deep = s.bitDepthOption != 0 || (raw && s.pixelFormatId != 0);
    return deep ? model_.maxBitDepth : 8;
}

int SimulatedCamera::GetRawFormat(std::uint32_t* fourcc, int* bitDepth) const {
    if (!fourcc || !bitDepth)
        return kInvalidArg;
    // Held across OutputBits, which reads the settings and takes no lock itself.
    std::lock_guard lock(mutex_);
    *fourcc = (model_.flags & CameraCaps::Monochrome) ? MakeFourCC('Y', 'Y', 'Y', 'Y')
                                                      : MakeFourCC('R', 'G', 'G', 'B');
    *bitDepth = OutputBits(*state_);
    return kOk;
}

int SimulatedCamera::GetMaxSpeed(int* speed) const {
    if (!speed)
        return kInvalidArg;
    *speed = kSimMaxSpeed;
    return kOk;
}

int SimulatedCamera::GetSpeed(int* speed) const {
    if (!speed)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    *speed = state_->pace.speed;
    return kOk;
}

int SimulatedCamera::PutSpeed(int speed) {
    if (speed < 0 || speed > kSimMaxSpeed)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->pace.speed = speed;
    return kOk;
}

int SimulatedCamera::GetChrome(int* grey) const {
    return GetColorMode(grey);
}

int SimulatedCamera::PutChrome(int grey) {
    // A monochrome model accepts only grey, already its fixed state, so 1 succeeds without
    // changing any setting.
    if (model_.flags & CameraCaps::Monochrome)
        return grey == 1 ? kOk : kInvalidArg;
    return PutGreyMode(grey);
}

// ---- Focus motor and autofocus ----

void SimulatedCamera::SetInFocusPosition(int position) {
    std::lock_guard lock(mutex_);
    state_->inFocus = position;
}

int SimulatedCamera::InFocusPosition() const {
    std::lock_guard lock(mutex_);
    return state_->inFocus;
}

// Advances a running search by one frame: the sharpness may give the search a new target, then the
// motor moves toward it by at most one step.
void SimulatedCamera::StepAutofocus(const CameraFrame& frame) {
    constexpr int kMotorStepPerFrame = 60; // the motor's speed
    {
        std::lock_guard lock(mutex_);
        // Checked first so that frames outside a search skip the sharpness measurement.
        if (!state_->autofocus.running())
            return;
    }
    // Measured without the lock, so other threads can still reach the settings meanwhile.
    const double sharpness = FrameSharpness(frame);
    bool moved = false;
    {
        std::lock_guard lock(mutex_);
        State& s = *state_;
        // The search may have ended while the lock was released, so its state is checked again
        // before use.
        if (!s.autofocus.running())
            return;
        // The search judges a frame only once the motor has arrived where it was sent.
        if (s.renderedFocus == s.focusTarget && s.focusPosition == s.focusTarget)
            s.focusTarget = s.autofocus.OnFrame(s.renderedFocus, sharpness);
        // A target 150 away is reached in steps of 60, 60 and 30; on arrival the step is 0 and no
        // event is raised.
        const int toGo = s.focusTarget - s.focusPosition;
        const int step = std::clamp(toGo, -kMotorStepPerFrame, kMotorStepPerFrame);
        s.focusPosition += step;
        moved = step != 0;
    }
    // Raised after the lock is released, so a callback that reads or sets the focus does not
    // deadlock.
    if (moved)
        Notify(CameraEventCode::FocusMoved);
}

int SimulatedCamera::GetFocusRange(int* highest, int* lowest, int* distanceAtHighestUm,
                                   int* distanceAtLowestUm) const {
    // Without the autofocus capability the outputs stay untouched.
    if (!(model_.flags & CameraCaps::Autofocus))
        return kNotImplemented;
    // A C-mount lens focusing from 10 mm at one end of the travel to 30 mm at the other.
    *highest = SimAutofocus::kMaxPosition;
    *lowest = SimAutofocus::kMinPosition;
    *distanceAtHighestUm = 30000;
    *distanceAtLowestUm = 10000;
    return kOk;
}
