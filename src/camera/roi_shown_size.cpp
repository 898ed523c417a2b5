/*
 * Reduces a sensor rectangle to the two sides the user reads; crossed edges give 0 instead of
 * wrapping in the unsigned result.
 */
#include "camera/roi_shown_size.h"

#include <algorithm>

RoiShownSize ShownRoiSize(const CameraAreaRect& sensor, int rotation, int binning) {
    const int w = std::max(0, sensor.right - sensor.left), h = std::max(0, sensor.bottom - sensor.top);
    const bool turned = rotation == 90 || rotation == 270;
    RoiShownSize size{unsigned(turned ? h : w), unsigned(turned ? w : h)};
    if (binning > 1) {
        // The camera bins whole pairs of rows and columns only.
        size.width = (size.width / unsigned(binning)) & ~1u;
        // A height of 1000 binned by 3 gives 333, then 332.
        size.height = (size.height / unsigned(binning)) & ~1u;
    }
    return size;
}
