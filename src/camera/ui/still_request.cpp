#include "camera/ui/still_request.h"

#include "view/ui/scope_frame.h"
#include "camera/ui/camera_window.h"

bool NeedsCameraStill(const CScopeFrame& frame) {
    const CameraWindowController* camera = CameraWindowController::Of(const_cast<CScopeFrame*>(&frame));
    return camera && camera->stills().UsesCameraStill();
}

bool RequestStillImage(CScopeFrame& frame, int target) {
    CameraWindowController* camera = CameraWindowController::Of(&frame);
    return camera && camera->stills().RequestStillImage(target);
}
