#pragma once
// The simulated camera's exposure and gain: the settings auto exposure works on, their ranges and
// limits, the frame multiplier and the notice that auto exposure moved them.

#include "sdk/camera/camera_exposure_controls.h"
#include "sdk/camera/sim_camera_part.h"
#include "sdk/camera/sim_notices.h"

class SimExposureControls final : public CameraExposureControls, private SimCameraPart {
public:
    explicit SimExposureControls(SimCameraShared& shared) : SimCameraPart(shared) {}

    int GetAutoExposure(int* on) const override;
    int PutAutoExposure(int on) override;
    int GetExposureTarget(int* target) const override;
    int PutExposureTarget(int target) override;
    int GetExposureTime(unsigned* us) const override;
    int PutExposureTime(unsigned us) override;
    int GetExposureRange(unsigned* min, unsigned* max, unsigned* def) const override;
    int GetGain(int* percent) const override;
    int PutGain(int percent) override;
    int GetGainRange(int* min, int* max, int* def) const override;
    int PutAutoExposureLimits(unsigned maxTimeUs, int maxGain) override;
    int GetFrameMultiplier(unsigned* frames) const override;
    int SetExposureChangeCallback(NoticeCallback callback) override;

    // Sets the video or the trigger exposure time when it lies in the exposure range.
    int PutExposure(unsigned SimCameraState::*field, unsigned us);
    // Tells the exposure-change callback that the camera moved exposure or gain itself.
    void NoticeChange() { change_.Fire(); }

private:
    SimNotice change_;
};
