#pragma once
// What the camera I/O sheet changes beside the camera itself, for the live trigger camera: whether
// the hardware sequencer is on and its steps, and the UART's switch, baud rate and pin assignment
// (the UART's three also kept in the profile). The trigger group resets it when its camera changes.

#include "camera/trigger_runs.h"

#include <vector>

struct CameraIoState {
    bool sequencerOn = false;
    std::vector<SequencerStep> steps; // step k + 1 of the sequencer; the camera's own settings are step 0
    bool uartEnable = false;
    bool uartLineMode = false; // false TX on GPIO 0, true TX on GPIO 1
    int uartBaudIndex = 0;     // 9600, 19200, 38400, 57600, 115200
};

// Changed on the user-interface thread only.
inline CameraIoState& CurrentCameraIoState() {
    static CameraIoState state;
    return state;
}

// A new camera: the sequencer off without steps, the UART's settings from the profile.
void ResetCameraIoState();
