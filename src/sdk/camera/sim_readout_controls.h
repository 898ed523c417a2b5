/*
 * The constructor hands its SimCameraShared to the private SimCameraPart base, so users of the
 * class see only the CameraReadoutControls interface; getters pass values out through pointers,
 * and each override returns an int.
 */
#pragma once
// The simulated camera's raw output format, read-out speed and power line.

#include "sdk/camera/camera_readout_controls.h"
#include "sdk/camera/sim_camera_part.h"

class SimReadoutControls final : public CameraReadoutControls, private SimCameraPart {
public:
    explicit SimReadoutControls(SimCameraShared& shared) : SimCameraPart(shared) {}

    int GetRawFormat(std::uint32_t* fourcc, int* bitDepth) const override;
    int GetMaxSpeed(int* speed) const override;
    int GetSpeed(int* speed) const override;
    int PutSpeed(int speed) override;
    int GetPowerLine(int* v) const override;
    int PutPowerLine(int v) override;
};
