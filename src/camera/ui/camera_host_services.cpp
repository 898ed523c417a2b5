/*
 * Passes the camera window's requests on to the module host: its main window, side bar, status
 * panes and activity flags. The host is looked up afresh on every call and no pointer is kept, so
 * a change of host is picked up by the next call. While there is none, the setters drop their
 * request without queuing it, and the getters return null, which callers must check.
 */
#include "camera/ui/camera_host_services.h"

#include "camera/camera_side_bar.h"
#include "platform/module_host.h"

ModuleHost* CameraHost() {
    return ActiveModuleHost();
}

QWidget* CameraMainWindowWidget() {
    ModuleHost* host = CameraHost();
    return host ? host->Window().Widget() : nullptr;
}

CameraSideBar* CameraSideBarOfHost() {
    ModuleHost* host = CameraHost();
    return host ? host->Find<CameraSideBar>() : nullptr;
}

void SetCameraStatusText(unsigned paneId, const QString& text) {
    if (ModuleHost* host = CameraHost())
        host->StatusPanes().SetText(paneId, text);
}

void SetCameraStatusTooltip(unsigned paneId, const QString& text) {
    if (ModuleHost* host = CameraHost())
        host->StatusPanes().SetTooltip(paneId, text);
}

void SetCameraStatusTextAndTooltip(unsigned paneId, const QString& text) {
    SetCameraStatusText(paneId, text);
    SetCameraStatusTooltip(paneId, text);
}

void SetCameraStatusProgress(unsigned paneId, int percent) {
    if (ModuleHost* host = CameraHost())
        host->StatusPanes().SetProgress(paneId, percent);
}

void EndCameraStatusProgress(unsigned paneId) {
    if (ModuleHost* host = CameraHost())
        host->StatusPanes().EndProgress(paneId);
}

void SetCameraActivityFlags(bool set, std::uint32_t bits) {
    if (ModuleHost* host = CameraHost())
        host->Activity().Set(set, bits);
}

void RefreshCameraCommandStates() {
    if (ModuleHost* host = CameraHost())
        host->Window().RefreshCommandStates();
}
