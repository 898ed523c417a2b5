/*
 * Finds the side bar anew through the active module host for each question, and answers with a
 * default when either is missing.
 */
#include "camera/camera_side_bar.h"

#include "platform/module_host.h"

namespace {
CameraSideBar* SideBar() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<CameraSideBar>() : nullptr;
}
} // namespace

int SideBarCaptureFormat() {
    const CameraSideBar* bar = SideBar();
    return bar ? bar->CaptureFormat() : kCaptureRGB24;
}

bool SideBarNeedsStill() {
    const CameraSideBar* bar = SideBar();
    return bar && bar->NeedsStillCapture();
}
