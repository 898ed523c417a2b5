// The simulated camera's triggering and I/O: the hardware sequencer's steps, I/O lines, software
// and external triggers, black offsets and channel gains, the trigger exposure, UART echo, the stage
// and ST4 guide pulses.

#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_camera_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace sim_camera_detail;

int SimulatedCamera::PutSequencerStep(State& s, int id, int value) {
    const int step = id & 0xFFFFFF;
    const int kind = id & ~0xFFFFFF;
    if (step < 1 || step > 255 || value < 0)
        return kNotImplemented;
    switch (kind) {
    case CameraOption::SequencerStepExposure: {
        unsigned lo = 0, hi = 0;
        GetExposureRange(&lo, &hi, nullptr);
        if (unsigned(value) < lo || unsigned(value) > hi)
            return kInvalidArg;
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

int SimulatedCamera::IoControl(int line, int command, int value, int* out) {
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

int SimulatedCamera::Trigger(int frames) {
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
    wake_.notify_all();
    return kOk;
}

int SimulatedCamera::GetBlackBalance(std::uint16_t* rgb) const {
    if (!rgb)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(state_->blackBalance, 3, rgb);
    return kOk;
}

int SimulatedCamera::PutBlackBalance(const std::uint16_t* rgb) {
    if (!rgb)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(rgb, 3, state_->blackBalance);
    return kOk;
}

int SimulatedCamera::GetWhiteBalanceGain(int* rgb) const {
    if (!rgb)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(state_->channelGain, 3, rgb);
    return kOk;
}

int SimulatedCamera::PutWhiteBalanceGain(const int* rgb) {
    if (!rgb || std::any_of(rgb, rgb + 3, [](int g) { return g < -127 || g > 127; }))
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(rgb, 3, state_->channelGain);
    return kOk;
}

int SimulatedCamera::GetTriggerExposure(TriggerExposureKind kind, unsigned* us) const {
    if (!us)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    *us = kind == TriggerExposureKind::Trigger ? state_->triggerExposureUs : state_->exposureUs;
    return kOk;
}

int SimulatedCamera::PutTriggerExposure(TriggerExposureKind kind, unsigned us) {
    return kind == TriggerExposureKind::Video ? PutExposureTime(us)
                                              : PutExposure(&State::triggerExposureUs, us);
}

int SimulatedCamera::GetTriggerTiming(TriggerTiming* timing) const {
    if (!timing)
        return kInvalidArg;
    *timing = TriggerTiming{};
    return (model_.flags & (CameraCaps::TriggerSoftware | CameraCaps::TriggerExternal)) ? kOk
                                                                                        : kNotImplemented;
}

void SimulatedCamera::SetExternalPulseInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(mutex_);
    state_->pulseInterval = interval;
    wake_.notify_all();
}

int SimulatedCamera::WriteUart(const std::uint8_t* data, int length) {
    if (!data || length < 0)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    uart_.insert(uart_.end(), data, data + length);
    while (uart_.size() > 4096) // a device's receive buffer is finite: old bytes are lost
        uart_.pop_front();
    return length;
}

int SimulatedCamera::ReadUart(std::uint8_t* data, int capacity) {
    if (!data || capacity < 0)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    const int n = std::min<int>(capacity, int(uart_.size()));
    std::copy_n(uart_.begin(), n, data);
    uart_.erase(uart_.begin(), uart_.begin() + n);
    return n;
}

void SimulatedCamera::SetStagePosition(double x, double y) {
    std::lock_guard lock(mutex_);
    state_->stageX = x;
    state_->stageY = y;
}

void SimulatedCamera::SettleGuidePulse(State& s, std::chrono::steady_clock::time_point now) {
    if (s.guideDirection < 0)
        return;
    const auto until = std::min(now, s.guideEnd);
    const double pixels =
        std::chrono::duration<double>(until - s.guideMoved).count() * kGuideRatePixelsPerSecond;
    s.guideMoved = until;
    constexpr double kDx[4] = {0, 0, 1, -1}, kDy[4] = {-1, 1, 0, 0};
    s.stageX += kDx[s.guideDirection] * pixels;
    s.stageY += kDy[s.guideDirection] * pixels;
    if (now >= s.guideEnd)
        s.guideDirection = -1;
}

int SimulatedCamera::St4Pulse(int direction, int milliseconds) {
    if (!(model_.flags & CameraCaps::St4))
        return kNotImplemented;
    if (direction < 0 || direction > 4 || milliseconds < 0)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    SettleGuidePulse(*state_, now);
    state_->guideDirection = direction == 4 ? -1 : direction;
    state_->guideMoved = now;
    state_->guideEnd = now + std::chrono::milliseconds(milliseconds);
    return kOk;
}

int SimulatedCamera::St4Idle() const {
    if (!(model_.flags & CameraCaps::St4))
        return kNotImplemented;
    std::lock_guard lock(mutex_);
    SettleGuidePulse(*state_, std::chrono::steady_clock::now());
    return state_->guideDirection < 0 ? 1 : 0;
}

void SimulatedCamera::GetStagePosition(double* x, double* y) const {
    std::lock_guard lock(mutex_);
    SettleGuidePulse(*state_, std::chrono::steady_clock::now());
    if (x)
        *x = state_->stageX;
    if (y)
        *y = state_->stageY;
}
