#pragma once
// The camera model record of the native camera SDK: name, capability bits, preview and still
// resolutions, pixel size, bit depth, I/O lines and fan speeds.

#include <cstdint>
#include <string>
#include <vector>

// Capability bits of the camera model record.
namespace CameraCaps {
constexpr std::uint64_t Monochrome = 0x10;
constexpr std::uint64_t Cooler = 0x80;
constexpr std::uint64_t St4 = 0x200;
constexpr std::uint64_t Temperature = 0x400;
constexpr std::uint64_t Raw10 = 1ull << 12;
constexpr std::uint64_t Raw12 = 1ull << 13;
constexpr std::uint64_t Raw14 = 1ull << 14;
constexpr std::uint64_t Raw16 = 1ull << 15;
constexpr std::uint64_t Fan = 0x10000;
constexpr std::uint64_t CoolerSwitch = 0x20000;
constexpr std::uint64_t TriggerSoftware = 1ull << 19;
constexpr std::uint64_t TriggerExternal = 1ull << 20;
constexpr std::uint64_t TriggerSingleFrame = 1ull << 21; // one frame per software trigger
constexpr std::uint64_t Rgb888 = 1ull << 30;
constexpr std::uint64_t Raw8 = 1ull << 31;
constexpr std::uint64_t Autofocus = 1ull << 37;
} // namespace CameraCaps

// Capability bits of the output formats, the conversion gain and the read-out pace.
namespace CameraCaps {
constexpr std::uint64_t ConversionGain = 1ull << 26;
constexpr std::uint64_t Yuv411 = 1ull << 27;
constexpr std::uint64_t Yuv422 = 1ull << 28;
constexpr std::uint64_t Raw12Packed = 1ull << 33; // a further twelve-bit output
constexpr std::uint64_t HdrGain = 1ull << 35;
constexpr std::uint64_t PreciseFrameRate = 1ull << 38;
// The black-level option is written from the side bar (cameras with either bit, or monochrome ones).
constexpr std::uint64_t BlackLevelFirst = 0x1;
constexpr std::uint64_t SettableBlackLevel = 0x4;
// The focus mode (manual, automatic) is chosen through the focus-mode option.
constexpr std::uint64_t FocusModes = 1ull << 23;
} // namespace CameraCaps

struct Resolution {
    int width = 0;
    int height = 0;
};

struct CameraModel {
    std::wstring name;
    std::uint64_t flags = 0;
    std::vector<Resolution> resolutions; // preview resolutions, index 0 the full sensor
    std::vector<Resolution> stills;      // still resolutions
    double pixelSizeUm = 0;
    int maxBitDepth = 8;
    int ioLineCount = 0;
    int maxFanSpeed = 0;
    // Read-out pace: frames a second at the full sensor, and the link's bytes a second (0: no limit).
    double fullFrameRate = 30;
    double linkBytesPerSecond = 0;
};
