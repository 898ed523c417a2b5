/*
 * Answers for the power-line setting, the raw format and the read-out speed. The model's flags
 * decide the colour pattern, while bit depth and speed come from the shared state and are read
 * under its mutex. The stored speed is the one PacedReadoutUs turns into time: 3 is full speed, 0
 * takes four times as long.
 */
#include "sdk/camera/sim_readout_controls.h"

#include "sdk/camera/sim_camera_state.h"

#include "platform/win32_types.h"

using namespace sim_camera_detail;

SIM_CAMERA_GET(SimReadoutControls, GetPowerLine, int, powerLine)
SIM_CAMERA_PUT_RANGE(SimReadoutControls, PutPowerLine, powerLine, 0, 2)

int SimReadoutControls::GetRawFormat(std::uint32_t* fourcc, int* bitDepth) const {
    if (!fourcc || !bitDepth)
        return kInvalidArg;
    // Held for OutputBits, which works from the current state.
    std::lock_guard lock(mutex_);
    *fourcc = (model_.flags & CameraCaps::Monochrome) ? MakeFourCC('Y', 'Y', 'Y', 'Y')
                                                      : MakeFourCC('R', 'G', 'G', 'B');
    *bitDepth = shared_.OutputBits(*state_);
    return kOk;
}

int SimReadoutControls::GetMaxSpeed(int* speed) const {
    if (!speed)
        return kInvalidArg;
    *speed = kSimMaxSpeed;
    return kOk;
}

int SimReadoutControls::GetSpeed(int* speed) const {
    if (!speed)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    *speed = state_->pace.speed;
    return kOk;
}

int SimReadoutControls::PutSpeed(int speed) {
    if (speed < 0 || speed > kSimMaxSpeed)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->pace.speed = speed;
    return kOk;
}
