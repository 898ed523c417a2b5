#pragma once
// The 8-bit picture an encoded recording is made from, taken from one frame of packed samples:
// grey stays grey, colour is blue, green, red; mosaics are demosaiced by OpenCV's bilinear
// interpolation and deep samples are scaled down by their significant bits.

#include "sdk/capture/ser_writer.h"

#include <opencv2/core.hpp>

#include <cstdint>

// 8-bit grey (one channel) or blue-green-red (three channels). Samples already in that form are
// shown as they are (no copy: the picture lives only as long as `samples`); others are converted.
cv::Mat PackedFramePicture(const SerLayout& layout, const std::uint8_t* samples);
