#pragma once
// The simulated sensor's fixed flaws, the ones dark-field and flat-field correction remove:
// - dark current: a per-pixel pattern spread +-30% around the sensor's mean, about one pixel in
//   4096 hot (thousands of times the mean), and amplifier glow, a dark current that falls off
//   exponentially with the distance from the read-out amplifier at the middle of the right edge;
//   all of it scales with exposure and doubles every 6 degrees as dark current does;
// - vignetting: the lens's light falls off toward the corners, 1 - 0.3 r^2 with r the distance from
//   the sensor's centre over its half diagonal (natural vignetting's cos^4 law to second order).
// Positions are full-sensor pixels, so the flaws stay where they are through ROI and binning.

#include <opencv2/core.hpp>

// A sensor pixel's dark current relative to the sensor's mean, amplifier glow included.
float SensorDarkFactor(int x, int y, cv::Size sensor);

// The share of the scene's light that reaches the sensor pixel (1 at the centre).
float SensorLightShare(float x, float y, cv::Size sensor);

// Multiplies every pixel of the CV_16UC3 radiance by its light share; output pixel (x, y) sits at
// sensor position origin + (x + 1/2, y + 1/2) * step.
void ApplyVignetting(cv::Mat& radiance, cv::Point origin, int step, cv::Size sensor);
