#pragma once
// The status layout of an image window: name, size, zoom, selection, pipette, the ruler unit (the SER
// frame in astronomy), bits and resolution. A double click on the name shows the file's properties,
// on the size, zoom, unit or resolution opens what changes it; the name's right-click menu has the
// file's commands.

#include "platform/status_layouts.h"

#include <vector>

std::vector<StatusPaneSpec> ImageStatusPanes(bool astronomy);
