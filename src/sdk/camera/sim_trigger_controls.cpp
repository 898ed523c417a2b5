#include "sdk/camera/sim_trigger_controls.h"

#include "sdk/camera/sim_camera_state.h"
#include "sdk/camera/sim_exposure_controls.h"

#include <algorithm>

using namespace sim_camera_detail;

int SimTriggerControls::Trigger(int frames) {
    std::lock_guard lock(mutex_);
    if (state_->triggerMode == 0 || frames < 0 || frames > kTriggerContinuous)
        return kInvalidArg;
    // A single-frame trigger camera takes one frame whatever count it is given.
    if ((model_.flags & CameraCaps::TriggerSingleFrame) && frames > 1)
        frames = 1;
    if (frames == 0 || frames == kTriggerContinuous)
        state_->pendingTriggers = frames;
    else
        state_->pendingTriggers = std::min(kTriggerContinuous - 1, state_->pendingTriggers + frames);
    shared_.wake.notify_all();
    return kOk;
}

int SimTriggerControls::GetTriggerExposure(TriggerExposureKind kind, unsigned* us) const {
    if (!us)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    *us = kind == TriggerExposureKind::Trigger ? state_->triggerExposureUs : state_->exposureUs;
    return kOk;
}

int SimTriggerControls::PutTriggerExposure(TriggerExposureKind kind, unsigned us) {
    return kind == TriggerExposureKind::Video ? exposure_.PutExposureTime(us)
                                              : exposure_.PutExposure(&SimCameraState::triggerExposureUs, us);
}

int SimTriggerControls::GetTriggerTiming(TriggerTiming* timing) const {
    if (!timing)
        return kInvalidArg;
    *timing = TriggerTiming{};
    return (model_.flags & (CameraCaps::TriggerSoftware | CameraCaps::TriggerExternal)) ? kOk
                                                                                        : kNotImplemented;
}

int SimTriggerControls::IoControl(int line, int command, int value, int* out) {
    if (line < 0 || line >= model_.ioLineCount || command <= 0)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    // The isolated input only takes, the isolated output only gives, the GPIO lines do both.
    if (command == 1) {
        if (out)
            *out = line == 0 ? 1 : line == 1 ? 2 : 3;
        return kOk;
    }
    // Commands come in pairs: the odd one reads a value, the even one after it sets it.
    if (command == CameraIo::TriggerSource)
        state_->triggerSource = value;
    if (command == CameraIo::BurstCount) {
        if (value < 1 || ((model_.flags & CameraCaps::TriggerSingleFrame) && value > 1))
            return kInvalidArg;
        state_->burstCount = value;
    }
    // The pulse counter counts from 1 to its value: it starts at 1.
    constexpr int kCounterValue = 11; // commands 21 and 22
    const int setting = (command + 1) / 2;
    auto& slot = state_->io.try_emplace({line, setting}, setting == kCounterValue ? 1 : 0).first->second;
    if (command % 2 == 0)
        slot = value;
    else if (out)
        *out = slot;
    return kOk;
}
