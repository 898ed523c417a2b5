/*
 * Ties camera commands to whichever camera window is current when they run, not when they are
 * registered.
 */
#include "camera/ui/camera_window_command.h"

#include "camera/ui/camera_window.h"

#include <QMdiSubWindow>

CameraWindowController* CameraWindowOf(ModuleHost& host) {
    QMdiSubWindow* video = host.VideoFrame().Get();
    return video ? CameraWindowController::Of(video) : nullptr;
}

void AddCameraWindowCommand(ModuleHost& host, unsigned id, void (*body)(ModuleHost&, CameraWindowController&),
                            CommandState (*update)(ModuleHost&)) {
    // Both lambdas keep a reference to the host, which must outlive the command; body and update
    // are plain function pointers and are copied.
    host.AddCommand({id,
                     [&host, body] {
                         if (CameraWindowController* camera = CameraWindowController::Current())
                             body(host, *camera);
                         host.Window().RefreshCommandStates();
                     },
                     [&host, update] { return update(host); }});
}
