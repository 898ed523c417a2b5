#include "camera/ui/watermark_place_commands.h"

#include "camera/ui/camera_window.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "sdk/capture/ui/watermark_place_dialogs.h"
#include "sdk/capture/vcore_overlay.h"

#include <QMdiSubWindow>

#include <cstdint>

namespace {

// The capture handle of the current camera window, or null.
HVCORE CurrentCapture(ModuleHost& host) {
    QMdiSubWindow* video = host.VideoFrame().Get();
    CameraWindowController* camera = video ? CameraWindowController::Of(video) : nullptr;
    return camera ? camera->session().capture : nullptr;
}

void RotateToZero(HVCORE capture) {
    const int angle = vcore_water_rotate(capture, 0);
    vcore_water_rotate(capture, -angle);
}

void MoveToZero(HVCORE capture) {
    const VcoreOffset offset = vcore_unpack_offset(vcore_water_move(capture, 0, 0));
    vcore_water_move(capture, -offset.x, -offset.y);
}

// Whether the command may run on the handle (vcore_water_can answers 0 without one).
bool CanPlace(unsigned id, HVCORE capture) {
    if (!vcore_water_can(capture))
        return false;
    switch (id) {
    case cmd::ID_WATERMARK_ROTATE_TO_ZERO:
        return vcore_water_rotate(capture, 0) != 0;
    case cmd::ID_WATERMARK_MOVE_TO_ZERO:
        return vcore_water_move(capture, 0, 0) != 0;
    default:
        return true;
    }
}

void RunPlace(ModuleHost& host, unsigned id) {
    HVCORE capture = CurrentCapture(host);
    if (!capture)
        return;
    switch (id) {
    case cmd::ID_WATERMARK_ROTATE_TO:
        vcore_water_rotatedlg(capture, host.Window().Widget());
        break;
    case cmd::ID_WATERMARK_ROTATE_TO_ZERO:
        RotateToZero(capture);
        break;
    case cmd::ID_WATERMARK_MOVE_TO:
        vcore_water_movedlg(capture, host.Window().Widget());
        break;
    case cmd::ID_WATERMARK_MOVE_TO_ZERO:
        MoveToZero(capture);
        break;
    default:
        return;
    }
    // A dialog may have closed the window's source meanwhile.
    if (QMdiSubWindow* video = host.VideoFrame().Get())
        if (CameraWindowController* camera = CameraWindowController::Of(video))
            camera->UpdateMarkerStatus();
}

} // namespace

void RegisterWatermarkPlaceCommands(ModuleHost& host) {
    for (unsigned id : {unsigned(cmd::ID_WATERMARK_ROTATE_TO), unsigned(cmd::ID_WATERMARK_ROTATE_TO_ZERO),
                        unsigned(cmd::ID_WATERMARK_MOVE_TO), unsigned(cmd::ID_WATERMARK_MOVE_TO_ZERO)}) {
        CommandRegistration command;
        command.id = id;
        command.run = [&host, id] { RunPlace(host, id); };
        command.update = [&host, id] {
            CommandState state;
            state.enabled = CanPlace(id, CurrentCapture(host));
            return state;
        };
        host.AddCommand(std::move(command));
    }
}
