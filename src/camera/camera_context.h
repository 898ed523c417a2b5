#pragma once
// What every camera dialog sees of the current camera. The side bar owns one context and changes it
// at each hand-over; the dialogs hold a reference, so all of them see a change at once.

#include "sdk/camera/camera_model.h"
#include "sdk/camera/net_camera.h"
#include "sdk/capture/vcore.h"

#include <cstdint>

struct CameraContext {
    int sourceKind = 0; // CameraSourceKind
    HVCORE capture = nullptr;
    NativeCameraInterface* camera = nullptr; // source kind 1 (and the object behind a network camera)
    OrvipanCamera* network = nullptr;        // source kind 2
    std::uint32_t activityFlags = 0;         // ActivityFlag bits
    int colorMode = 1;                       // 1 colour, 0 monochrome
    NetCameraDevice networkDevice;           // all zero for other cameras
    CameraModel model;                       // empty when none was handed over
    int chipFlags = 0;                       // ChipFlag bits
    int formatType = 1;                      // 0 8-bit only, 1 one higher depth, 2 several formats
};
