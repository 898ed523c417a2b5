/*
 * Registers four commands that turn or move the watermark on the current camera window's live
 * video. Nothing about the placement is kept here: the angle and offset are read from the capture
 * handle whenever they are needed. The handle too is looked up anew for each run and each state
 * update, so the commands follow the window that is current at that moment.
 */
#include "camera/ui/watermark_place_commands.h"

#include "camera/capture_overlays.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_overlays.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "sdk/capture/ui/watermark_place_dialogs.h"

#include <QMdiSubWindow>

#include <cstdint>

namespace {

// The capture handle of the current camera window, or null.
HVCORE CurrentCapture(ModuleHost& host) {
    QMdiSubWindow* video = host.VideoFrame().Get();
    CameraWindowController* camera = video ? CameraWindowController::Of(video) : nullptr;
    return camera ? camera->session().capture : nullptr;
}

// The rotation is relative, so turning by the negated angle ends at zero: at 30 it turns by -30.
void RotateToZero(HVCORE capture) {
    const CaptureOverlays overlays(capture);
    overlays.RotateWatermark(-overlays.WatermarkAngle());
}

// Relative as well: an offset of (12, -5) is undone by a move of (-12, 5).
void MoveToZero(HVCORE capture) {
    const CaptureOverlays overlays(capture);
    const OverlayOffset offset = overlays.WatermarkOffset();
    overlays.MoveWatermark(-offset.x, -offset.y);
}

// Whether the command may run on the handle (no handle has no watermark).
bool CanPlace(unsigned id, HVCORE capture) {
    const CaptureOverlays overlays(capture);
    if (!overlays.HasWatermark())
        return false;
    switch (id) {
    case cmd::ID_WATERMARK_ROTATE_TO_ZERO:
        return overlays.WatermarkAngle() != 0;
    case cmd::ID_WATERMARK_MOVE_TO_ZERO: {
        const OverlayOffset offset = overlays.WatermarkOffset();
        return offset.x != 0 || offset.y != 0;
    }
    // The two dialog commands need nothing more than a watermark.
    default:
        return true;
    }
}

// Runs one command and then refreshes the marker status, since the placement may have changed. An
// unknown id returns early without that refresh.
void RunPlace(ModuleHost& host, unsigned id) {
    HVCORE capture = CurrentCapture(host);
    // The window may have no open source, and the calls below need a handle.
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
            camera->overlays().UpdateMarkerStatus();
}

} // namespace

void RegisterWatermarkPlaceCommands(ModuleHost& host) {
    for (unsigned id : {unsigned(cmd::ID_WATERMARK_ROTATE_TO), unsigned(cmd::ID_WATERMARK_ROTATE_TO_ZERO),
                        unsigned(cmd::ID_WATERMARK_MOVE_TO), unsigned(cmd::ID_WATERMARK_MOVE_TO_ZERO)}) {
        CommandRegistration command;
        command.id = id;
        // The id is captured by value because the loop variable ends with its iteration; the host
        // is captured by reference and must outlive the commands.
        command.run = [&host, id] { RunPlace(host, id); };
        command.update = [&host, id] {
            CommandState state;
            state.enabled = CanPlace(id, CurrentCapture(host));
            return state;
        };
        host.AddCommand(std::move(command));
    }
}
