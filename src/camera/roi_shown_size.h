#pragma once
// The size a drawn ROI area gives the camera, as the user reads it on the ROI label and the ROI
// group's buttons: the sides of the even sensor rectangle the ROI switch would write (not the
// rectangle on the screen, whose edges need not be even), put back in displayed order when the
// picture is turned a quarter, and in shown pixels: divided by the binning and made even again.

#include "sdk/camera/native_camera.h"

struct RoiShownSize {
    unsigned width = 0, height = 0;
    bool operator==(const RoiShownSize&) const = default;
};

// From a sensor rectangle (left, top, right, bottom), the live rotation and the binning divisor.
RoiShownSize ShownRoiSize(const CameraAreaRect& sensor, int rotation, int binning);
