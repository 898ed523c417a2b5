#pragma once
// A calibration (pixels per metre) at or below this is "none": the image is measured in pixels.
inline constexpr double kMinCalibration = 2.220446049250313e-16; // 2^-52
