/*
 * Registers the command that runs the watermark dialog and passes the result to the live video.
 * The dialog and the camera do not talk directly: the dialog stores the choice in the profile when
 * accepted, and the choice is then loaded from there and set on the capture handle.
 */
#include "camera/ui/watermark_command.h"

#include "camera/capture_overlays.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/watermark_dlg.h"
#include "camera/watermark_choice.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "platform/profile.h"

#include <QMdiSubWindow>

namespace {

// The current camera window while its source is open.
bool HasOpenSource(ModuleHost& host) {
    QMdiSubWindow* video = host.VideoFrame().Get();
    CameraWindowController* camera = video ? CameraWindowController::Of(video) : nullptr;
    return camera && camera->session().capture != nullptr;
}

// The stored choice goes to the live video of the current camera window; no picture removes it.
void HandWatermarkToCamera(ModuleHost& host) {
    // Looked up again rather than carried over from before the dialog, since the current window or
    // its source may have changed while it was open.
    QMdiSubWindow* video = host.VideoFrame().Get();
    CameraWindowController* camera = video ? CameraWindowController::Of(video) : nullptr;
    if (!camera || !camera->session().capture)
        return;
    const WatermarkChoice choice = LoadWatermarkChoice(AppProfile());
    WatermarkFileCheck check = WatermarkFileCheck::Unreadable;
    const PackedDib picture = choice.file.isEmpty() ? PackedDib() : OpenWatermarkPicture(choice.file, &check);
    // The picture pointer refers to a local, valid for the length of this call; null stands for no
    // watermark.
    CaptureOverlays(camera->session().capture)
        .SetWatermark(std::uint32_t(choice.transparency), picture.empty() ? nullptr : &picture);
}

} // namespace

void RegisterWatermarkCommand(ModuleHost& host) {
    CommandRegistration command;
    command.id = cmd::ID_VIDEO_WATERMARK;
    command.run = [&host] {
        // Checked here as well as in update, so a run without an open source does nothing.
        if (!HasOpenSource(host))
            return;
        CWatermarkDlg dialog(LoadWatermarkChoice(AppProfile()).transparency, true, host.Window().Widget());
        if (dialog.exec() == QDialog::Accepted)
            HandWatermarkToCamera(host);
    };
    command.update = [&host] {
        CommandState state;
        state.enabled = HasOpenSource(host);
        return state;
    };
    host.AddCommand(std::move(command));
}
