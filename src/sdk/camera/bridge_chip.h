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
} // namespace FbsProperty
namespace NxpProperty {
constexpr int HFlip = 2, VFlip = 3, Target = 4, WbLeft = 6, WbWidth = 7, WbTop = 8, WbHeight = 10;
constexpr int ExposureMs = 17, Streaming = 18, AutoExposure = 19, VariantLevel = 20;
// Set on a property id while the user drags a slider: the chip applies the value at once.
constexpr int Dragging = int(0x80000000u);
} // namespace NxpProperty
namespace SamProperty {
constexpr int Gain = 5, ExposureUs = 6, AutoExposure = 7, Target = 8, VFlip = 21, HFlip = 22;
constexpr int FlatFieldState = 23, FlatFieldStart = 24;
} // namespace SamProperty
