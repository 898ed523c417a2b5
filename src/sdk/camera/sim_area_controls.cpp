/*
 * Reads and writes the measuring areas held in the shared area set, against the resolution
 * selected at the time of the call. The named getters and putters only pick a kind; GetArea and
 * PutArea look up the resolution, and the set does the range check and the fallback to the whole
 * picture.
 */
#include "sdk/camera/sim_area_controls.h"

#include "sdk/camera/sim_camera_state.h"

using namespace sim_camera_detail;

Resolution SimAreaControls::CurrentResolution() const {
    std::lock_guard lock(mutex_);
    return model_.resolutions[std::size_t(state_->resolutionIndex)];
}

int SimAreaControls::GetArea(SimAreaKind kind, CameraAreaRect* area) const {
    if (!area)
        return kInvalidArg;
    // CurrentResolution has released mutex_ by the time the set takes its own lock, so this call
    // does not nest the two.
    const Resolution res = CurrentResolution();
    *area = shared_.areas.Get(kind, res.width, res.height);
    return kOk;
}

int SimAreaControls::PutArea(SimAreaKind kind, const CameraAreaRect& area) {
    const Resolution res = CurrentResolution();
    return shared_.areas.Put(kind, area, res.width, res.height);
}

int SimAreaControls::GetWhiteBalanceArea(CameraAreaRect* area) const {
    return GetArea(SimAreaKind::WhiteBalance, area);
}

int SimAreaControls::PutWhiteBalanceArea(const CameraAreaRect& area) {
    return PutArea(SimAreaKind::WhiteBalance, area);
}

int SimAreaControls::GetExposureArea(CameraAreaRect* area) const {
    return GetArea(SimAreaKind::Exposure, area);
}

int SimAreaControls::PutExposureArea(const CameraAreaRect& area) {
    return PutArea(SimAreaKind::Exposure, area);
}

int SimAreaControls::GetBlackBalanceArea(CameraAreaRect* area) const {
    return GetArea(SimAreaKind::BlackBalance, area);
}

int SimAreaControls::PutBlackBalanceArea(const CameraAreaRect& area) {
    return PutArea(SimAreaKind::BlackBalance, area);
}
