/*
 * Declares a thin front to the shared area set: the calls of the interface name a kind and pass
 * through GetArea or PutArea, which supply the current resolution.
 */
#pragma once
// The simulated camera's measuring areas (white balance, auto exposure, black balance), in pixels
// of the current resolution.

#include "sdk/camera/camera_area_controls.h"
#include "sdk/camera/sim_areas.h"
#include "sdk/camera/sim_camera_part.h"

class SimAreaControls final : public CameraAreaControls, private SimCameraPart {
public:
    explicit SimAreaControls(SimCameraShared& shared) : SimCameraPart(shared) {}

    int GetWhiteBalanceArea(CameraAreaRect* area) const override;
    int PutWhiteBalanceArea(const CameraAreaRect& area) override;
    int GetExposureArea(CameraAreaRect* area) const override;
    int PutExposureArea(const CameraAreaRect& area) override;
    int GetBlackBalanceArea(CameraAreaRect* area) const override;
    int PutBlackBalanceArea(const CameraAreaRect& area) override;

    // The balance controls call this directly with a kind. A null area gives kInvalidArg.
    int GetArea(SimAreaKind kind, CameraAreaRect* area) const;
    int PutArea(SimAreaKind kind, const CameraAreaRect& area);

private:
    // Copies the entry under mutex_, so the caller works on a stable width and height.
    Resolution CurrentResolution() const;
};
