/*
 * Stores the frame geometry in the shared camera state under its mutex, with an ROI checked
 * against the model's first listed resolution.
 */
#include "sdk/camera/sim_geometry_controls.h"

#include "sdk/camera/sim_camera_state.h"

using namespace sim_camera_detail;

SIM_CAMERA_GET(SimGeometryControls, GetSkip, int, skip)
SIM_CAMERA_PUT_RANGE(SimGeometryControls, PutSkip, skip, 0, 1)
SIM_CAMERA_GET(SimGeometryControls, GetHFlip, int, hflip)
SIM_CAMERA_PUT_RANGE(SimGeometryControls, PutHFlip, hflip, 0, 1)
SIM_CAMERA_GET(SimGeometryControls, GetVFlip, int, vflip)
SIM_CAMERA_PUT_RANGE(SimGeometryControls, PutVFlip, vflip, 0, 1)

int SimGeometryControls::GetRoi(CameraRoi* roi) const {
    std::lock_guard lock(mutex_);
    if (roi)
        *roi = state_->roi;
    return kOk;
}

int SimGeometryControls::PutRoi(const CameraRoi& roi) {
    const Resolution full = model_.resolutions.front();
    // Zero width and height select the whole sensor, whatever x and y hold.
    const bool whole = roi.width == 0 && roi.height == 0;
    if (!whole && (roi.x < 0 || roi.y < 0 || roi.width < 16 || roi.height < 16 ||
                   roi.x + roi.width > full.width || roi.y + roi.height > full.height))
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    // Rounding down to even after the check cannot leave the sensor: x 101 and width 333 become
    // 100 and 332.
    state_->roi = whole ? CameraRoi{} : CameraRoi{roi.x & ~1, roi.y & ~1, roi.width & ~1, roi.height & ~1};
    return kOk;
}
