/*
 * Adds the command that starts or stops a series of shots; its state function chooses the caption
 * from the running state and the astronomy mode, and decides when a start is possible.
 */
#include "camera/ui/camera_time_lapse_commands.h"

#include "camera/camera_side_bar.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_command.h"
#include "camera/ui/camera_window_time_lapse.h"
#include "config/app_identity.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/full_screen.h"

namespace {

CommandState TimeLapseState(ModuleHost& host) {
    CameraWindowController* camera = CameraWindowOf(host);
    const CameraSession* s = camera ? &camera->session() : nullptr;
    const bool astronomy = Identity().astronomyMode;
    CommandState state;
    // A running series is answered first and stays enabled whatever else goes on, full screen
    // included, so that it can be stopped.
    if (s && s->timeLapseActive) {
        state.enabled = state.checked = true;
        state.text = lngx_string(astronomy ? "ids_stopacapture" : "ids_videostoptimelapse");
        return state;
    }
    state.text = lngx_string(astronomy ? "ids_startacapture" : "ids_videostarttimelapse");
    // Without a camera window s is null and the chain ends there, before camera is dereferenced.
    state.enabled = s && !s->batchRecordingActive && !s->stillPending && !IsFullScreen() &&
                    camera->liveSession().CanGrabFormat(SideBarCaptureFormat());
    return state;
}

} // namespace

void RegisterTimeLapseCommands(ModuleHost& host) {
    AddCameraWindowCommand(
        host, cmd::ID_TIME_LAPSE,
        [](ModuleHost&, CameraWindowController& camera) { camera.timeLapse().ToggleTimeLapse(); },
        &TimeLapseState);
}
