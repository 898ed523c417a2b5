/*
 * Registers the video commands with the host, pairing an action with a function that computes the
 * command's present state. The camera window commands act through the window's controller, and
 * their state functions also cope with there being no such window. Open Broadcast is the
 * exception: it is available while no video window exists, and creates one itself.
 */
#include "camera/ui/camera_recording_commands.h"

#include "camera/ui/camera_host_services.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_batch.h"
#include "camera/ui/camera_window_command.h"
#include "camera/ui/camera_window_recording.h"
#include "camera/ui/camera_window_stills.h"
#include "config/app_identity.h"
#include "platform/activity_flags.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "sdk/capture/ui/broadcast_dialogs.h"
#include "sdk/lngx/lngx.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiSubWindow>
#include <QToolButton>

namespace {

// The main toolbar's Start/Pause button shows Pause while the video runs and Start while it is paused.
void SyncPauseButton(ModuleHost& host, int state) {
    QToolButton* button = host.Toolbar().Button(cmd::ID_PAUSE);
    QAction* action = button ? button->defaultAction() : nullptr;
    // State 2 shows the Pause icon and state 1 the Play icon. Any other state, or a toolbar
    // without this button, leaves the icon alone.
    if (!action || (state != 1 && state != 2))
        return;
    action->setIcon(
        QIcon::fromTheme(host.Window().CommandIconName(state == 2 ? cmd::ID_PAUSE : cmd::ID_PLAY)));
}

CommandState RecordState(ModuleHost& host) {
    CameraWindowController* camera = CameraWindowOf(host);
    const CameraSession* s = camera ? &camera->session() : nullptr;
    const LiveCameraSession* live = camera ? &camera->liveSession() : nullptr;
    const bool capturing = live && live->Recording();
    CommandState state;
    state.text = lngx_string(capturing ? "ids_videostoprecord" : "ids_videostartrecord");
    // A running recording keeps the command enabled, since the same command stops it. Starting
    // needs a previewing video window with no still, time lapse or broadcast under way. The
    // session pointers are null exactly when the camera is, so testing the camera first covers
    // them.
    state.enabled = capturing || (camera && camera->kind() == FrameKind::Video && live->Previewing() &&
                                  !s->stillPending && !s->timeLapseActive && !live->Broadcasting());
    return state;
}

CommandState BatchRecordState(ModuleHost& host) {
    CameraWindowController* camera = CameraWindowOf(host);
    const CameraSession* s = camera ? &camera->session() : nullptr;
    const LiveCameraSession* live = camera ? &camera->liveSession() : nullptr;
    CommandState state;
    state.checked = s && s->batchRecordingActive;
    // As with Record, a running batch stays enabled so that it can be stopped. Starting one also
    // requires a USB camera and no ordinary recording.
    state.enabled = s && (s->batchRecordingActive ||
                          (camera->kind() == FrameKind::Video && live->Previewing() && !s->stillPending &&
                           !s->timeLapseActive && !live->Broadcasting() && !live->Recording() &&
                           s->sourceKind == int(CameraSourceKind::UsbCamera)));
    return state;
}

CommandState StartPauseState(ModuleHost& host) {
    CameraWindowController* camera = CameraWindowOf(host);
    const LiveCameraSession* live = camera ? &camera->liveSession() : nullptr;
    // A paused window stays enabled, or the video could not be run again.
    CommandState state;
    // In astronomy mode a running preview is not enough; the command needs a recording.
    state.enabled = live && camera->session().capture &&
                    (Identity().astronomyMode ? live->Recording()
                                              : live->Paused() || live->Previewing() || live->Recording());
    return state;
}

CommandState BroadcastState(ModuleHost& host) {
    CameraWindowController* camera = CameraWindowOf(host);
    CommandState state;
    state.enabled = camera && camera->stills().CanBroadcast();
    state.text = lngx_string(camera && camera->liveSession().Broadcasting() ? "ids_stopbroadcast"
                                                                            : "ids_startbroadcast");
    return state;
}

void ToggleBroadcast(ModuleHost& host, CameraWindowController& camera) {
    LiveCameraSession& live = camera.liveSession();
    // CanBroadcast has to hold for stopping as well as for starting, which matches the enabled
    // state in BroadcastState.
    if (!camera.session().capture || !camera.stills().CanBroadcast())
        return;
    if (live.Broadcasting()) {
        // Closing the viewers' connections may take a moment.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        live.StopBroadcast();
        // Qt stacks override cursors, so the one set above must be taken off again or the wait
        // cursor would stay.
        QGuiApplication::restoreOverrideCursor();
    } else {
        vcore_start_broadcast(camera.session().capture, host.Window().Widget());
    }
    // Asks the session again instead of assuming success, so a start that did not go through is
    // reported as not broadcasting.
    SetCameraActivityFlags(live.Broadcasting(), ActivityBroadcasting);
}

constexpr int kBroadcastFrameResource = 118;

// Open Broadcast: asks which broadcast and watches it in a new live window (none while a camera or
// video window exists).
void OpenBroadcast(ModuleHost& host) {
    if (host.VideoFrame().Get())
        return;
    QString url;
    // The address is used just when the dialog reports success.
    if (!vcore_openbroadcat(host.Window().Widget(), &url))
        return;
    QMdiSubWindow* window =
        host.Window().CreateChildFrame(ChildFrameClass::VideoFrame, kBroadcastFrameResource);
    if (!window)
        return;
    // From here on the frame is taken: the command greys out and a second call returns at the
    // first check.
    host.VideoFrame().Set(window);
    CameraWindowController::Of(window); // its session takes the broadcast
    // The message is handled after this function has returned, so the address travels in a payload
    // of its own, not as a pointer to the local string.
    PostScopeMessage(window, CameraMsg::OpenBroadcast, 0, 0, MakePayload(std::make_unique<QString>(url)));
}

} // namespace

void ToggleLivePause(ModuleHost& host, CameraWindowController& camera) {
    LiveCameraSession& live = camera.liveSession();
    // The main window is asked to refresh its commands when the toggle reports success; the button
    // below is synced in either case, from the state after the toggle.
    if (live.TogglePause())
        PostScopeMessage(host.Window().Widget(), msg::MSG_UPDATE_COMMAND_UI, 1, 0);
    SyncPauseButton(host, live.Paused());
}

void RegisterRecordingCommands(ModuleHost& host) {
    AddCameraWindowCommand(
        host, cmd::ID_RECORD,
        [](ModuleHost&, CameraWindowController& camera) { camera.recording().ToggleRecording(); },
        &RecordState);
    AddCameraWindowCommand(
        host, cmd::ID_BATCH_RECORD,
        [](ModuleHost&, CameraWindowController& camera) { camera.batch().ToggleBatchRecording(); },
        &BatchRecordState);
    // Both ids share one action and one state function, so the menu entry and the toolbar button
    // cannot disagree.
    for (unsigned id : {unsigned(cmd::ID_START_PAUSE), unsigned(cmd::ID_PAUSE)})
        AddCameraWindowCommand(
            host, id,
            [](ModuleHost& host, CameraWindowController& camera) {
                if (camera.session().capture)
                    ToggleLivePause(host, camera);
            },
            &StartPauseState);
    AddCameraWindowCommand(host, cmd::ID_BROADCAST, &ToggleBroadcast, &BroadcastState);
    // Registered directly with the host because it needs no camera window. Both lambdas keep a
    // reference to the host, which must outlive the command.
    host.AddCommand({cmd::ID_FILE_OPEN_BROADCAST, [&host] { OpenBroadcast(host); },
                     [&host] {
                         CommandState state;
                         // The same condition that OpenBroadcast tests first.
                         state.enabled = host.VideoFrame().Get() == nullptr;
                         return state;
                     }});
}
