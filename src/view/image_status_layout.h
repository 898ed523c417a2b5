#pragma once
// The status layout of an image window: name, size, zoom, selection, pipette, the ruler unit (the SER
// frame in astronomy), bits and resolution.

#include "platform/status_layouts.h"

#include <vector>

std::vector<StatusPaneSpec> ImageStatusPanes(bool astronomy);
