#pragma once
// The side bar's side of the live view's camera areas, the camera's parameter notices and the
// autofocus state: it keeps the area states it last published, posts show and hide requests to the
// main window, routes each parameter notice to the dialog that shows it and tells the live view
// what the autofocus reports.

#include "camera/area_overlays.h"

class QObject;

// The published area states of the side bar.
AreaOverlayState& PaneAreas();
// Whether the histogram group is expanded (its published state is shown).
bool HistogramGroupExpanded();

// After a rebuild of the groups: everything hidden, then the groups' initial states; nothing posted,
// the histogram stream follows its group.
void ResetAreaOverlays();
// Posts what changed since the last publication; restarts or stops the histogram stream.
void SyncAreaOverlays();
// The exposure area of native and trigger cameras, when their auto exposure changed.
void SyncExposureArea();
// The areas of a camera just handed over.
void PostAreasAfterHandOver();

// A camera's parameter notice (id and value), passed on to the dialog that shows it.
void RouteCameraParam(int id, long long value);

// The autofocus state the live view draws: 0 none, 1 focused, 2 focusing, 3 out of focus, 4 up,
// 5 down.
int GetAutoFocusState();

// Where area and flip requests go: the main window, or for tests the given receiver.
void SetAreaRequestReceiverForTesting(QObject* receiver);
