#include "camera/ui/camera_frames_service.h"

#include "camera/camera_side_bar.h"
#include "camera/frame_grab.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/still_request.h"
#include "files/live_save.h"
#include "view/live_geometry.h"
#include "view/ui/scope_frame.h"

bool CameraFramesService::CanGrabFrame(QMdiSubWindow& window) {
    CameraWindowController* camera = CameraWindowController::Of(&window);
    return camera && camera->CanGrabFrame();
}

bool CameraFramesService::FrameSource(QMdiSubWindow& window, LiveFrameSource* source) {
    CameraWindowController* camera = CameraWindowController::Of(&window);
    if (!camera)
        return false;
    source->captureFormat = SideBarCaptureFormat();
    source->grab = [camera](bool still, int format, FrameMetadata* metadata) {
        return GrabFrame(camera->session().capture, still, format, metadata, camera->SourceInfo());
    };
    source->calibration = [](bool) {
        return LiveGeometry().calibration > 0 ? LiveGeometry().calibration : 0.0;
    };
    return true;
}

QMdiSubWindow* CameraFramesService::CurrentCameraWindow() {
    CameraWindowController* camera = CameraWindowController::Current();
    return camera ? camera->frame() : nullptr;
}

bool CameraFramesService::NeedsCameraStill(const QMdiSubWindow& window) {
    const auto* frame = qobject_cast<const CScopeFrame*>(&window);
    return frame && ::NeedsCameraStill(*frame);
}

bool CameraFramesService::RequestCameraStill(QMdiSubWindow& window, int target) {
    auto* frame = qobject_cast<CScopeFrame*>(&window);
    return frame && RequestStillImage(*frame, target);
}
