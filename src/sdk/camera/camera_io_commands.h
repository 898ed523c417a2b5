#pragma once
// The I/O control commands of a camera's hardware lines (NativeCameraInterface::IoControl). They come
// in pairs: the odd command reads a setting, the even one after it writes it.

namespace CameraIo {
constexpr int SupportedDirections = 1;               // bit 0 input, bit 1 output
constexpr int GetDirection = 3, SetDirection = 4;    // 0 input, 1 output
constexpr int GetInverter = 7, SetInverter = 8;      // output inverter
constexpr int GetActivation = 9, SetActivation = 10; // input activation: 0 positive, 1 negative
constexpr int GetDebouncer = 11, SetDebouncer = 12;  // microseconds
constexpr int GetTriggerDelay = 15, SetTriggerDelay = 16;
constexpr int GetCounterSource = 19, SetCounterSource = 20;
constexpr int GetCounterValue = 21, SetCounterValue = 22;
constexpr int ResetCounter = 24;
constexpr int GetPwmSource = 29, SetPwmSource = 30;
constexpr int GetOutputMode = 31, SetOutputMode = 32; // 0 frame trigger, 1 exposure active, 2 strobe, 3 user
constexpr int GetStrobeDelayMode = 33, SetStrobeDelayMode = 34;
constexpr int GetStrobeDelay = 35, SetStrobeDelay = 36;
constexpr int GetStrobeDuration = 37, SetStrobeDuration = 38;
constexpr int GetUserValue = 39, SetUserValue = 40;
// The UART: on or off, the baud-rate index, the pin assignment.
constexpr int SetUartEnable = 42, SetUartBaudRate = 44, SetUartLineMode = 46;

constexpr int kMaxDebouncerUs = 20000;
constexpr int kMaxCounterValue = 1023;
} // namespace CameraIo
