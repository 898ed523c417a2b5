#pragma once
// The simulated camera's triggering: software triggers, the trigger exposure, the trigger timing
// and the I/O lines (trigger source, burst count and each line's settings).

#include "sdk/camera/camera_trigger_controls.h"
#include "sdk/camera/sim_camera_part.h"

class SimExposureControls;

class SimTriggerControls final : public CameraTriggerControls, private SimCameraPart {
public:
    SimTriggerControls(SimCameraShared& shared, SimExposureControls& exposure)
        : SimCameraPart(shared), exposure_(exposure) {}

    int Trigger(int frames) override;
    int GetTriggerExposure(TriggerExposureKind kind, unsigned* us) const override;
    int PutTriggerExposure(TriggerExposureKind kind, unsigned us) override;
    int GetTriggerTiming(TriggerTiming* timing) const override;
    int IoControl(int line, int command, int value, int* out) override;

private:
    SimExposureControls& exposure_;
};
