/*
 * Forwards the parts' shared needs to free functions and keeps a reference to the window and a
 * pointer to its session, so a part must not outlive the window.
 */
#include "camera/ui/camera_window_part.h"

#include "camera/camera_side_bar.h"
#include "camera/ui/camera_live_window.h"
#include "camera/ui/camera_window_failure.h"

CameraWindowPart::CameraWindowPart(CameraLiveWindow& window)
    : window_(window), live_(&window.liveSession()) {}

void CameraWindowPart::ShowFailure(const QString& text) {
    ShowCameraFailure(text);
}

int CameraWindowPart::CaptureFormat() {
    return SideBarCaptureFormat();
}

bool CameraWindowPart::NeedsStill() {
    return SideBarNeedsStill();
}
