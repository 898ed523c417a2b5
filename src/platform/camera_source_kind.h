#pragma once
// Where a live window's pictures come from. The numbers travel through the capture library's source
// list and the live window's "cameraSourceKind" property, so they keep their values.

enum class CameraSourceKind : int {
    NoSource = 0, // nothing requested yet
    UsbCamera = 1,
    NetworkCamera = 2,
    VideoDevice = 3, // a capture device of the system (V4L2)
    VideoFile = 4,
    Broadcast = 5,
    StreamUrl = 6,
};
