/*
 * Forwards the file commands' still requests to the window's camera controller; a window without a
 * controller needs no still and cannot start one.
 */
#include "camera/ui/still_request.h"

#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_stills.h"

bool NeedsCameraStill(ImageWindow& window) {
    const CameraWindowController* camera = CameraWindowController::Of(&window);
    return camera && camera->stills().UsesCameraStill();
}

bool RequestStillImage(ImageWindow& window, int target) {
    CameraWindowController* camera = CameraWindowController::Of(&window);
    return camera && camera->stills().RequestStillImage(target);
}
