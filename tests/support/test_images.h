#pragma once
// Test pictures and the comparisons made on them, shared by the test programs: pictures are held as
// OpenCV matrices (top row first, blue-green-red) so that outside readers and writers can check them.

#include "image/packed_dib.h"
#include "sdk/camera/camera_frame.h"

#include <QString>

#include <opencv2/core.hpp>

namespace testsupport {

// A 24-bit picture whose every pixel differs, so that orientation and channel order show.
cv::Mat TestPicture(int width, int height);

// An image of the given depth whose every byte (pixels and row padding) is random.
PackedDib RandomDib(int width, int height, int bits, unsigned seed);

// An image's picture: 8-bit grey or indices, 24-bit colour, 16-bit grey or 48-bit colour.
cv::Mat MatOf(const PackedDib& image);
// A camera frame's picture, sharing the frame's pixels.
cv::Mat MatOf(const CameraFrame& frame);

// Same size, type and every sample.
bool SameImage(const cv::Mat& a, const cv::Mat& b);

// Writes a short 64 x 48 Motion-JPEG AVI clip (ten grey frames, each lighter than the last) with
// OpenCV's writer; answers the path.
QString WriteGreyRampClip(const QString& path);

} // namespace testsupport
