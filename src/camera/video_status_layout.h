#pragma once
// The status layout of a live window (and of a video file played back): the camera and its state,
// exposure, frame rate, frame size, the magnification (microscope), the sensor temperature and the
// ruler unit (microscope).

#include "platform/status_layouts.h"

#include <vector>

std::vector<StatusPaneSpec> VideoStatusPanes(bool astronomy);
