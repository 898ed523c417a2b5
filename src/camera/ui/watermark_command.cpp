#include "camera/ui/watermark_command.h"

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

} // namespace

void RegisterWatermarkCommand(ModuleHost& host) {
    CommandRegistration command;
    command.id = cmd::ID_VIDEO_WATERMARK;
    command.run = [&host] {
        if (!HasOpenSource(host))
            return;
        CWatermarkDlg dialog(LoadWatermarkChoice(AppProfile()).transparency, true, host.Window().Widget());
        dialog.exec();
    };
    command.update = [&host] {
        CommandState state;
        state.enabled = HasOpenSource(host);
        return state;
    };
    host.AddCommand(std::move(command));
}
