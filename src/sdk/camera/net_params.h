#pragma once
// The network camera's parameter ids, as its SDK numbers them (the simulated camera behind it
// answers them too).

namespace NetParam {
constexpr int ExposureTime = 1; // microseconds
constexpr int Gain = 2;
constexpr int ExposureTarget = 3;
constexpr int AutoExposure = 11;
constexpr int AutoExposurePriority = 17; // cameras that carry UVC
constexpr int AutofocusZone = 27;
constexpr int StillGrey = 128;
constexpr int StillVFlip = 129;
constexpr int StillHFlip = 130;
constexpr int StillNegative = 131;
// The white-balance area (in capture-size pixels) and the read-out's flips.
constexpr int AreaX = 32;
constexpr int AreaY = 33;
constexpr int AreaWidth = 34;
constexpr int AreaHeight = 35;
constexpr int VFlip = 36;
constexpr int HFlip = 37;
// The picture's colour adjustment.
constexpr int Contrast = 6, Hue = 7, Saturation = 8, Brightness = 9, Gamma = 10;
// Sampling of reduced resolutions (0 bin, 1 skip) and the power line (0 60 Hz, 1 50 Hz, 2 DC).
constexpr int Sampling = 13;
constexpr int PowerLine = 14;
// The link's bandwidth in kbit/s.
constexpr int Bandwidth = 15;
// White balance: colour temperature, tint and the automatic white balance's switch.
constexpr int WbTemperature = 4, WbTint = 5, AutoWhiteBalance = 12;
// The picture's sharpness and denoise strength.
constexpr int Sharpness = 18, Denoise = 22;
// White-balance gains of red, green and blue.
constexpr int WbRed = 19, WbGreen = 20, WbBlue = 21;
} // namespace NetParam
