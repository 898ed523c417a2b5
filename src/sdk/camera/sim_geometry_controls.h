#pragma once
// The simulated camera's frame geometry: the ROI (kept in full-sensor pixels), the flips and
// whether reduced resolutions skip sensor pixels instead of binning them.

#include "sdk/camera/camera_geometry_controls.h"
#include "sdk/camera/sim_camera_part.h"

class SimGeometryControls final : public CameraGeometryControls, private SimCameraPart {
public:
    explicit SimGeometryControls(SimCameraShared& shared) : SimCameraPart(shared) {}

    int GetRoi(CameraRoi* roi) const override;
    int PutRoi(const CameraRoi& roi) override;
    int GetHFlip(int* on) const override;
    int PutHFlip(int on) override;
    int GetVFlip(int* on) const override;
    int PutVFlip(int on) override;
    int GetSkip(int* skip) const override;
    int PutSkip(int skip) override;
};
