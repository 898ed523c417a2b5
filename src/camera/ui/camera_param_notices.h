#pragma once
// Hands a camera's parameter-change notice to the side-bar dialog that shows the parameter.

#include "camera/camera_context.h"

class CameraSideBarView;

// Network cameras: the dialog RouteNetParam names, when it takes notices; after a flip parameter the
// main window is asked to reload the camera areas. Other cameras' notices are not routed here.
void DeliverCameraParam(CameraSideBarView* view, const CameraContext& context, int id, long long value);
