#pragma once
// The status layout of a live window (and of a video file played back): the camera and its state,
// exposure, frame rate, frame size, the magnification (microscope), the sensor temperature and the
// ruler unit (microscope). A double click on the frame rate runs the camera diagnosis, on the
// magnification or the unit opens what changes it.

#include "platform/status_layouts.h"

#include <vector>

// reportsTemperature: the current camera answers a temperature query, so its pane has room for a
// reading; otherwise the pane is as wide as its icon.
std::vector<StatusPaneSpec> VideoStatusPanes(bool astronomy, bool reportsTemperature = false);
