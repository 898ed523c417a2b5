/*
 * Keeps the exposure and gain settings in the shared state and refuses values outside their
 * ranges. PutExposure serves more than one exposure field, chosen by a member pointer, so they
 * share one range check. The range getters return constants and take no lock, which lets other
 * code call them whether or not it holds the mutex.
 */
#include "sdk/camera/sim_exposure_controls.h"

#include "sdk/camera/sim_camera_state.h"

using namespace sim_camera_detail;

// The last two arguments of the PUT lines are the bounds. Those of the gain must agree with
// GetGainRange.
SIM_CAMERA_GET(SimExposureControls, GetAutoExposure, int, autoExposure)
SIM_CAMERA_PUT_RANGE(SimExposureControls, PutAutoExposure, autoExposure, 0, 1)
SIM_CAMERA_GET(SimExposureControls, GetExposureTarget, int, exposureTarget)
SIM_CAMERA_PUT_RANGE(SimExposureControls, PutExposureTarget, exposureTarget, 16, 235)
SIM_CAMERA_GET(SimExposureControls, GetExposureTime, unsigned, exposureUs)
SIM_CAMERA_GET(SimExposureControls, GetGain, int, gain)
SIM_CAMERA_PUT_RANGE(SimExposureControls, PutGain, gain, 100, 5000)
SIM_CAMERA_GET(SimExposureControls, GetFrameMultiplier, unsigned, frameMultiplier)

int SimExposureControls::PutExposure(unsigned SimCameraState::*field, unsigned us) {
    unsigned lo = 0, hi = 0;
    GetExposureRange(&lo, &hi, nullptr);
    // Both ends are allowed: 100 passes and 99 is refused with the field unchanged.
    if (us < lo || us > hi)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    (*state_).*field = us;
    return kOk;
}

int SimExposureControls::PutExposureTime(unsigned us) {
    return PutExposure(&SimCameraState::exposureUs, us);
}

// The times are in microseconds: 0.1 ms to 60 s, with 20 ms as the default. A null pointer skips
// that value.
int SimExposureControls::GetExposureRange(unsigned* min, unsigned* max, unsigned* def) const {
    if (min)
        *min = 100;
    if (max)
        *max = 60000000;
    if (def)
        *def = 20000;
    return kOk;
}

int SimExposureControls::GetGainRange(int* min, int* max, int* def) const {
    if (min)
        *min = 100;
    if (max)
        *max = 5000;
    if (def)
        *def = 100;
    return kOk;
}

int SimExposureControls::PutAutoExposureLimits(unsigned maxTimeUs, int maxGain) {
    if (maxTimeUs < 100 || maxGain < 100)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->aeMaxTimeUs = maxTimeUs;
    state_->aeMaxGain = maxGain;
    return kOk;
}

int SimExposureControls::SetExposureChangeCallback(NoticeCallback callback) {
    change_.Set(std::move(callback));
    return kOk;
}
