/*
 * Sets one side of an ROI area from a typed value, on a copy, leaving the other side alone.
 */
#include "camera/roi_side_edit.h"

#include "document/live_geometry.h"

#include <algorithm>

AreaRect WithRoiSide(const AreaRect& area, RoiSide side, unsigned value, const LiveFrameGeometry& g) {
    const bool turned = g.rotation == 90 || g.rotation == 270;
    // The picture's displayed width and height: the ROI while one is on, else the video.
    const float pictureWidth = float(g.roiSet ? g.roiWidth : g.videoWidth);
    const float pictureHeight = float(g.roiSet ? g.roiHeight : g.videoHeight);
    const bool across = side == RoiSide::Width;
    // After a quarter turn the other picture side is the bound: a width is then held to
    // pictureHeight.
    const float limit = across != turned ? pictureWidth : pictureHeight;
    const float extent = float(value) * float(std::max(1, g.binningDivisor));
    AreaRect r = area;
    float& nearEdge = across ? r.left : r.top;
    float& farEdge = across ? r.right : r.bottom;
    farEdge = nearEdge + extent;
    // With limit 1000, near edge 700 and extent 400 the far edge would be 1100, so the area
    // becomes 600 to 1000.
    if (farEdge > limit) {
        farEdge = limit;
        nearEdge = std::max(0.0f, limit - extent);
    }
    return r;
}
