/*
 * Puts the shared I/O state back to its defaults, which drops the sequencer steps, then loads the
 * UART fields from the profile.
 */
#include "camera/camera_io_state.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"

void ResetCameraIoState() {
    CameraIoState& state = CurrentCameraIoState();
    state = CameraIoState{};
    state.uartEnable = settings::Get(AppProfile(), settings::kUartEnable);
    state.uartLineMode = settings::Get(AppProfile(), settings::kUartLineMode);
    state.uartBaudIndex = settings::Get(AppProfile(), settings::kUartBaudRate);
}
