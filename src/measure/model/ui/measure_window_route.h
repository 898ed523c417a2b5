#pragma once
// What the main window does with a measurement event: a unit change reaches every window of the main
// window (the rulers, the unit box), and a new or selected object opens the property pane when the
// user asked for that.

#include "measure/objects/measure_event_types.h"

class ModuleHost;

void RouteMeasureEventToMainWindow(ModuleHost& host, MeasureEvent code);
