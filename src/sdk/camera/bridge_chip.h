#pragma once
// The bridge chips of video devices and the numbers of the chip properties the application uses.

// Numbered as the capture library's start argument names the chips.
enum class BridgeChip : int { None = 0, Fbs = 1, Nxp = 2, Sam = 3 };

// Property ids of each chip that the application uses.
namespace FbsProperty {
constexpr int HFlip = 3, VFlip = 4, AutoExposure = 7, ExposureMs = 12, Gain = 14, Target = 68;
constexpr int WbLeft = 113, WbRight = 114, WbTop = 115, WbBottom = 116;
constexpr int Saturation = 66, Contrast = 67, Gamma = 72;
constexpr int ColourMode = 1; // 0 colour, 1 grey, 2 negative
constexpr int PowerLine = 6;  // 0 50 Hz, 1 60 Hz, 2 DC
// Both 0..7.
constexpr int Sharpness = 65, Denoise = 73;
// White balance: red and blue gains 0..63; mode 0 manual, 1 automatic over the picture, 2 over the
// white-balance area (writing 2 again starts a one push).
constexpr int WbRed = 69, WbBlue = 71, WbMode = 8;
} // namespace FbsProperty
namespace NxpProperty {
constexpr int HFlip = 2, VFlip = 3, Target = 4, WbLeft = 6, WbWidth = 7, WbTop = 8, WbHeight = 10;
constexpr int ExposureMs = 17, Streaming = 18, AutoExposure = 19, VariantLevel = 20;
constexpr int Denoise = 5;
// White balance: both gains in one value (red bits 0..7, blue bits 8..15, its range packed alike);
// the mode as the fbs chip's.
constexpr int WbGains = 14, WbMode = 16;
// Set on a property id while the user drags a slider: the chip applies the value at once.
constexpr int Dragging = int(0x80000000u);
} // namespace NxpProperty
namespace SamProperty {
constexpr int Gain = 5, ExposureUs = 6, AutoExposure = 7, Target = 8, VFlip = 21, HFlip = 22;
constexpr int FlatFieldState = 23, FlatFieldStart = 24;
// White balance: gains 0..255; mode 0 manual, 1 automatic over the picture, 2 over the area, 3 one
// push.
constexpr int WbRed = 18, WbGreen = 19, WbBlue = 20, WbMode = 13;
} // namespace SamProperty
