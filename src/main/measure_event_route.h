#pragma once
// Where the measurement model's change events go in the application: unit changes to every window
// of the main window, new or selected shapes open the property pane when the user asked for that,
// and every event to the view of the image window it belongs to.

#include "measure/objects/measure_event_types.h"

class QObject;

void RouteMeasureEvent(MeasureEvent code, QObject* window);
