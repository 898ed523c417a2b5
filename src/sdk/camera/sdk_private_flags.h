#pragma once
// The camera libraries' private switches, process-wide, as the camera service dialog sets them: the
// USB camera SDK's flag word (0x100 error and 0x200 verbose debug output), the network camera SDK's
// (0x01 RTP over RTSP, 0x08 error and 0x10 verbose output, 0x20 factory mode) and the UVC helper's
// debug output. Each put changes only the bits in its mask.

#include <cstdint>

namespace UsbSdkFlag {
constexpr std::uint32_t DebugError = 0x100;
constexpr std::uint32_t DebugVerbose = 0x200;
} // namespace UsbSdkFlag
namespace NetworkSdkFlag {
constexpr std::uint32_t RtpOverRtsp = 0x01;
constexpr std::uint32_t DebugError = 0x08;
constexpr std::uint32_t DebugVerbose = 0x10;
constexpr std::uint32_t FactoryMode = 0x20;
} // namespace NetworkSdkFlag

std::uint32_t DllgetPrivateFlag();
void DllputPrivateFlag(std::uint32_t value, std::uint32_t mask);
std::uint32_t Orvipan_get_PriFlag();
void Orvipan_PriFlag(std::uint32_t value, std::uint32_t mask);
// The UVC helper's debug output, on or off.
void Tivlan_put_debug(bool on);
bool Tivlan_get_debug();
