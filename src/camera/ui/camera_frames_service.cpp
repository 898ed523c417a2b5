#include "camera/ui/camera_frames_service.h"

#include "camera/camera_side_bar.h"
#include "camera/frame_grab.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/still_request.h"
#include "files/image_document.h"
#include "files/live_save.h"
#include "view/live_geometry.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

namespace {

// The live window that shows the document.
CScopeFrame* WindowOf(const ImageDocument& document) {
    auto* view = qobject_cast<CScopeView*>(document.Window());
    return view ? view->Frame() : nullptr;
}

} // namespace

bool CameraFramesService::CanGrabFrame(ImageDocument& document) {
    CameraWindowController* camera = CameraWindowController::Of(WindowOf(document));
    return camera && camera->stills().CanGrabFrame();
}

bool CameraFramesService::FrameSource(ImageDocument& document, LiveFrameSource* source) {
    CameraWindowController* camera = CameraWindowController::Of(WindowOf(document));
    if (!camera)
        return false;
    source->captureFormat = SideBarCaptureFormat();
    source->grab = [camera](bool still, int format, FrameMetadata* metadata) {
        return GrabFrame(camera->session().capture, still, format, metadata, camera->stills().SourceInfo());
    };
    source->calibration = [](bool) {
        return LiveGeometry().calibration > 0 ? LiveGeometry().calibration : 0.0;
    };
    return true;
}

ImageDocument* CameraFramesService::CurrentCameraDocument() {
    CameraWindowController* camera = CameraWindowController::Current();
    CScopeView* view = camera ? camera->frame()->View() : nullptr;
    return view ? &view->Document() : nullptr;
}

bool CameraFramesService::NeedsCameraStill(const ImageDocument& document) {
    const CScopeFrame* frame = WindowOf(document);
    return frame && ::NeedsCameraStill(*frame);
}

bool CameraFramesService::RequestCameraStill(ImageDocument& document, int target) {
    CScopeFrame* frame = WindowOf(document);
    return frame && RequestStillImage(*frame, target);
}
