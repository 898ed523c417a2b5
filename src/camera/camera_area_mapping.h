#pragma once
// Camera areas between the sensor's orientation and the displayed one: the camera flips and turns
// its read-out, and the live view shows the result, so a rectangle drawn on the picture is flipped
// and turned back before it goes to the camera (and the other way when it is read).

#include "view/camera_area_geometry.h"

class BridgeChipAccess;
struct CameraSession;

struct CameraOrientation {
    bool hflip = false, vflip = false;
    int rotation = 0; // degrees clockwise
    friend bool operator==(const CameraOrientation&, const CameraOrientation&) = default;
};

// The camera's flips and rotation: a native camera's flips and rotation option, a network camera's
// flip parameters (with camera areas), an fbs or nxp device's flip properties; none for the rest.
CameraOrientation ReadCameraOrientation(const CameraSession& session, BridgeChipAccess* chips);

// The flips and rotation a new ROI is turned back through: a native camera's own, a video device's
// mirroring as the capture library applies it to the whole read-out (whatever its chip), none for
// the rest. `rotation` is the live geometry's, for sources that do not turn their own picture.
CameraOrientation ReadRoiOrientation(const CameraSession& session, int rotation);
// A video device's mirroring bits (bit 0 horizontal, bit 1 vertical; negative: cannot mirror).
CameraOrientation DeviceRoiOrientation(int flipBits, int rotation);

// Maps a rectangle of the picture (pictureWidth x pictureHeight in sensor orientation: the ROI, or
// the video size) between the orientations. Sensor to display: the flips, then the clockwise turn;
// display to sensor undoes them in the reverse order. `geometryTurned` tells whether the live
// geometry's own rotation is 90 or 270 (the picture's sides then count exchanged for a turn).
AreaRect MapCameraRect(const AreaRect& in, bool toSensor, const CameraOrientation& o, float pictureWidth,
                       float pictureHeight, bool geometryTurned);
