#pragma once
// Conversions of camera frames: demosaic of raw mosaics and scaling of deep samples.

#include "sdk/camera/camera_frame.h"

#include <QImage>

#include <opencv2/core.hpp>

#include <cstdint>

// The OpenCV conversion code for a mosaic given as a FOURCC in reading order ("RGGB" ...).
int OpenCvBayerToBgr(std::uint32_t fourcc);
// Demosaics a raw mosaic into blue, green, red with the capture library's chosen method: OpenCV's
// bilinear, variable number of gradients (8-bit samples only; deeper ones take bilinear) or
// edge-aware interpolation.
void DemosaicToBgr(const cv::Mat& mosaic, cv::Mat& bgr, std::uint32_t fourcc);
// The frame's pixels as a matrix over its own buffer (no copy).
cv::Mat FrameMat(const CameraFrame& f);
// Colour picture (blue, green, red) at the frame's own sample depth; raw mosaics are demosaiced.
cv::Mat ColourOf(const CameraFrame& f);
// 8-bit colour picture, deep samples scaled down by their significant bits.
cv::Mat Colour8Of(const CameraFrame& f);
// The 8-bit display picture of a frame, made in one pass into the picture's own rows.
QImage FrameToDisplayImage(const CameraFrame& f);
// Size of the live display picture of a `frame`-sized frame shown at `shown`: reduced to what is
// shown, never enlarged (the paint enlarges; a bigger picture would only cost more to make).
QSize DisplayPictureSize(QSize frame, QSize shown);
// Makes the frame's display picture (32-bit RGB) at DisplayPictureSize(frame, size) into `picture`,
// reducing by the pixel under each shown pixel's centre, as the view's scaled paint did. Reuses the
// picture's buffer when nobody else holds it, so a running camera allocates nothing per frame.
// False (and a null picture) when it cannot be made.
bool FrameToDisplayPicture(const CameraFrame& f, QSize size, QImage& picture);
