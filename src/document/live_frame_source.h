#pragma once
// A live camera window's frames as the file commands and the measurement commands take them.

#include "document/frame_metadata.h"
#include "image/packed_dib.h"

#include <functional>

// What the camera window gives the live roads.
struct LiveFrameSource {
    int captureFormat = 0; // 0 RGB24, 1 RAW, 2 RGB48
    // The frame at still size when still, else the live frame, with its metadata; empty when none.
    std::function<PackedDib(bool still, int format, FrameMetadata* metadata)> grab;
    // Pixels per metre of the still or live resolution; 0 when unknown.
    std::function<double(bool still)> calibration;
};
