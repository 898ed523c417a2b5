#include "camera/ui/camera_window_part.h"

#include "camera/camera_side_bar.h"
#include "camera/ui/camera_window.h"

CameraWindowPart::CameraWindowPart(CameraWindowController& window)
    : window_(window), frame_(window.frame()), live_(&window.liveSession()) {}

void CameraWindowPart::ShowFailure(const QString& text) {
    CameraWindowController::ShowFailure(text);
}

int CameraWindowPart::CaptureFormat() {
    return SideBarCaptureFormat();
}

bool CameraWindowPart::NeedsStill() {
    return SideBarNeedsStill();
}
