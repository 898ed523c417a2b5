#pragma once
// A typed side of the ROI area: the user asks for an exact width or height (in shown pixels) and the
// area keeps its left or top edge and takes that many pixels, binning undone; an area that would
// then pass the picture's far edge ends at that edge instead, moved back as far as it must (never
// past the near edge).

#include "view/camera_area_geometry.h"

struct LiveFrameGeometry;

enum class RoiSide { Width, Height };

// The ROI area (video pixels, displayed orientation) with one side set to `value` shown pixels.
AreaRect WithRoiSide(const AreaRect& area, RoiSide side, unsigned value, const LiveFrameGeometry& geometry);
