#pragma once
// Conversions of camera frames: demosaic of raw mosaics and scaling of deep samples.

#include "sdk/camera/sim_frame.h"

#include <opencv2/core.hpp>

#include <cstdint>

// The OpenCV conversion code for a mosaic given as a FOURCC in reading order ("RGGB" ...).
int OpenCvBayerToBgr(std::uint32_t fourcc);
// The frame's pixels as a matrix over its own buffer (no copy).
cv::Mat FrameMat(const CameraFrame& f);
// Colour picture (blue, green, red) at the frame's own sample depth; raw mosaics are demosaiced.
cv::Mat ColourOf(const CameraFrame& f);
// 8-bit colour picture, deep samples scaled down by their significant bits.
cv::Mat Colour8Of(const CameraFrame& f);
