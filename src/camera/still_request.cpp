#include "camera/still_request.h"

#include "app/ui/scope_frame.h"
#include "mainframe/mainframe.h"

bool NeedsCameraStill(const CScopeFrame& frame) {
    constexpr int kNetworkCamera = 2;
    if (frame.property("cameraSourceKind").toInt() == kNetworkCamera)
        return true;
    CMainFrame* main = MainFrame();
    return main && main->NeedsStillCapture();
}

void RequestStillImage(CScopeFrame& /*frame*/, SnapTarget /*target*/) {
    // The still-capture road (capture library still, network still) replaces this.
}
