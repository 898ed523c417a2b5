#pragma once
// The simulated camera's cooler: the sensor temperature moves toward the target while the cooler
// runs and back to the ambient temperature while it is off; the fan's speed.

#include "sdk/camera/camera_cooling_controls.h"
#include "sdk/camera/sim_camera_part.h"

class SimCoolingControls final : public CameraCoolingControls, private SimCameraPart {
public:
    explicit SimCoolingControls(SimCameraShared& shared) : SimCameraPart(shared) {}

    int GetTemperature(short* tenths) const override;
    int GetCooler(int* on) const override;
    int PutCooler(int on) override;
    int GetTargetTemperature(short* tenths) const override;
    int PutTargetTemperature(short tenths) override;
    int GetFanSpeed(int* v) const override;
    int PutFanSpeed(int v) override;
    int GetFanMaxSpeed(int* speed) const override;
};
