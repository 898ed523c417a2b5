#include "camera/ui/still_request.h"

#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_stills.h"

bool NeedsCameraStill(QMdiSubWindow& window) {
    const CameraWindowController* camera = CameraWindowController::Of(&window);
    return camera && camera->stills().UsesCameraStill();
}

bool RequestStillImage(QMdiSubWindow& window, int target) {
    CameraWindowController* camera = CameraWindowController::Of(&window);
    return camera && camera->stills().RequestStillImage(target);
}
