// The simulated camera's sequencer steps and external trigger pulses, and the stage and focus plane
// that live stitching and focus stacking move.

#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_camera_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace sim_camera_detail;

// The low 24 bits of id hold the step number and the bits above them the option kind, so a kind
// plus 3 addresses step 3. Steps run from 1 to 255, and a negative value is refused before the
// kind is looked at.
int SimulatedCamera::PutSequencerStep(State& s, int id, int value) {
    const int step = id & 0xFFFFFF;
    const int kind = id & ~0xFFFFFF;
    if (step < 1 || step > 255 || value < 0)
        return kNotImplemented;
    switch (kind) {
    case CameraOption::SequencerStepExposure: {
        unsigned lo = 0, hi = 0;
        exposure_.GetExposureRange(&lo, &hi, nullptr);
        if (unsigned(value) < lo || unsigned(value) > hi)
            return kInvalidArg;
        // A step not set before starts with the current trigger exposure and gain, and then its
        // exposure alone is overwritten. An existing step keeps its gain, so exposure and gain can
        // be set in either order.
        s.sequencerSteps.try_emplace(step, s.triggerExposureUs, s.gain).first->second.first = unsigned(value);
        return kOk;
    }
    case CameraOption::SequencerStepGain:
        if (value < 100 || value > 5000)
            return kInvalidArg;
        s.sequencerSteps.try_emplace(step, s.triggerExposureUs, s.gain).first->second.second = value;
        return kOk;
    default:
        return OptionResult(PutPaceOption(s.pace, model_.flags, id, value));
    }
}

void SimulatedCamera::SetExternalPulseInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(mutex_);
    state_->pulseInterval = interval;
    // Threads waiting on wake_ are woken so that they can take up the new interval instead of
    // sleeping out the old one.
    wake_.notify_all();
}

void SimulatedCamera::SetStagePosition(double x, double y) {
    std::lock_guard lock(mutex_);
    state_->stageX = x;
    state_->stageY = y;
}

void SimulatedCamera::GetStagePosition(double* x, double* y) const {
    std::lock_guard lock(mutex_);
    // The guide pulse is settled up to now under the same lock, before the coordinates are read.
    // Either pointer may be null when the caller wants one coordinate.
    SimCameraShared::SettleGuidePulse(*state_, std::chrono::steady_clock::now());
    if (x)
        *x = state_->stageX;
    if (y)
        *y = state_->stageY;
}

void SimulatedCamera::SetInFocusPosition(int position) {
    std::lock_guard lock(mutex_);
    state_->inFocus = position;
}

int SimulatedCamera::InFocusPosition() const {
    std::lock_guard lock(mutex_);
    return state_->inFocus;
}
