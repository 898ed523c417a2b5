/*
 * Answers the file commands' questions about live frames by going from a document to the window
 * showing it, and from there to that window's camera controller. If any step finds nothing, the
 * answer is false or null. FrameSource hands back functions that do their work later, when the
 * caller runs them.
 */
#include "camera/ui/camera_frames_service.h"

#include "camera/camera_side_bar.h"
#include "camera/frame_grab.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_stills.h"
#include "camera/ui/still_request.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "files/live_save.h"

namespace {

// The live window that shows the document.
ImageWindow* WindowOf(const ImageDocument& document) {
    ImageWindows* windows = FindImageWindows();
    return windows ? windows->Showing(document) : nullptr;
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
    // The format is taken once, here; the capture handle and source info below are fetched anew at
    // each grab.
    source->captureFormat = SideBarCaptureFormat();
    // The lambda holds a bare controller pointer, so the source must not be used after the camera
    // window is gone.
    source->grab = [camera](bool still, int format, FrameMetadata* metadata) {
        return GrabFrame(camera->session().capture, still, format, metadata, camera->stills().SourceInfo());
    };
    // Read at each call, so a later calibration counts. Zero or a negative value comes back as
    // 0.0.
    source->calibration = [](bool) {
        return LiveGeometry().calibration > 0 ? LiveGeometry().calibration : 0.0;
    };
    return true;
}

ImageDocument* CameraFramesService::CurrentCameraDocument() {
    CameraWindowController* camera = CameraWindowController::Current();
    ImageWindows* windows = FindImageWindows();
    // The controller is a child of its window.
    ImageWindow* window = camera && windows ? windows->Of(camera->parent()) : nullptr;
    return window ? &window->Document() : nullptr;
}

bool CameraFramesService::NeedsCameraStill(const ImageDocument& document) {
    ImageWindow* frame = WindowOf(document);
    // The leading :: is needed: without it the name would find this member, which takes a
    // document, and not the free function that takes a window.
    return frame && ::NeedsCameraStill(*frame);
}

bool CameraFramesService::RequestCameraStill(ImageDocument& document, int target) {
    ImageWindow* frame = WindowOf(document);
    return frame && RequestStillImage(*frame, target);
}
