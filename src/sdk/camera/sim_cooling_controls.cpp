/*
 * Reads and changes the cooler, its target temperature and the fan in the shared camera state. The
 * setters test the model's capability flags first, then the value's range, and take the lock last,
 * so a refused call leaves the state untouched. The sensor temperature is worked out for the
 * moment of asking, and a change of cooler or target therefore stores a new starting temperature
 * and time along with the setting.
 */
#include "sdk/camera/sim_cooling_controls.h"

#include "sdk/camera/sim_camera_state.h"

#include <cmath>

using namespace sim_camera_detail;

SIM_CAMERA_GET(SimCoolingControls, GetFanSpeed, int, fanSpeed)

int SimCoolingControls::GetTemperature(short* tenths) const {
    if (!(model_.flags & CameraCaps::Temperature) || !tenths)
        return kNotImplemented;
    // The reading is in tenths of a degree, rounded to the nearest: -9.96 degrees gives -100.
    std::lock_guard lock(mutex_);
    *tenths = short(std::lround(shared_.SensorTemperature(std::chrono::steady_clock::now()) * 10));
    return kOk;
}

int SimCoolingControls::GetCooler(int* on) const {
    if (!(model_.flags & CameraCaps::Cooler) || !on)
        return kNotImplemented;
    std::lock_guard lock(mutex_);
    *on = state_->coolerOn;
    return kOk;
}

int SimCoolingControls::PutCooler(int on) {
    if (!(model_.flags & CameraCaps::CoolerSwitch))
        return kNotImplemented;
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // The temperature must be sampled before coolerOn changes. Taken afterwards, the time already
    // passed would be reckoned with the new setting and the reading would jump.
    state_->tempAtChangeC = shared_.SensorTemperature(now);
    state_->tempChange = now;
    state_->coolerOn = on != 0;
    return kOk;
}

int SimCoolingControls::GetTargetTemperature(short* tenths) const {
    if (!(model_.flags & CameraCaps::Cooler) || !tenths)
        return kNotImplemented;
    std::lock_guard lock(mutex_);
    *tenths = state_->targetTenths;
    return kOk;
}

int SimCoolingControls::PutTargetTemperature(short tenths) {
    if (!(model_.flags & CameraCaps::Cooler))
        return kNotImplemented;
    // In tenths of a degree, so -50.0 to 40.0 degrees, both ends included.
    if (tenths < -500 || tenths > 400)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // As in PutCooler, the temperature reached under the old target becomes the start of the way
    // to the new one.
    state_->tempAtChangeC = shared_.SensorTemperature(now);
    state_->tempChange = now;
    state_->targetTenths = tenths;
    return kOk;
}

int SimCoolingControls::PutFanSpeed(int v) {
    if (!(model_.flags & CameraCaps::Fan))
        return kNotImplemented;
    if (v < 0 || v > model_.maxFanSpeed)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->fanSpeed = v;
    return kOk;
}

int SimCoolingControls::GetFanMaxSpeed(int* speed) const {
    *speed = model_.maxFanSpeed;
    return 0;
}
