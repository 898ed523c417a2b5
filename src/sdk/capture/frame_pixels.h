#pragma once
// Reading single pixels of a camera frame in place: red, green and blue at the frame's own sample
// depth, for the points a line profile walks.

#include "sdk/camera/camera_frame.h"

#include <cstdint>

// One sampled pixel at the frame's sample depth.
struct COLORREF16 {
    std::uint16_t red = 0, green = 0, blue = 0;
    bool operator==(const COLORREF16&) const = default;
};

// The largest sample value of the frame: 255 for 8-bit frames, 2^bitDepth - 1 for deeper ones.
std::uint16_t FrameValueMaximum(const CameraFrame& frame);

// Samples the frame at `count` points given as (x, y) pairs; points outside the frame are skipped.
// Raw mosaics are demosaiced once for the call; other formats are read in place. Answers the number
// of samples written.
int SampleFramePixels(const CameraFrame& frame, const std::int32_t* points, int count, COLORREF16* samples);
