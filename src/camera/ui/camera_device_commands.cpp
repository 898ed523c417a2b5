/*
 * Hooks the camera device commands into the module host as pairs of an action and, for some, a
 * state callback. Actions work on the current camera window, while state callbacks ask for the
 * host's own camera window. Both may find none, so each action that needs a camera checks for it
 * again when it runs.
 */
#include "camera/ui/camera_device_commands.h"

#include "camera/ui/camera_list_menu.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_command.h"
#include "camera/ui/service_dialogs.h"
#include "camera/ui/st4_test_dialog.h"
#include "document/image_window.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "sdk/capture/ui/record_dialogs.h"
#include "view/ui/dialog_checks.h"

#include <QDialog>
#include <QMdiSubWindow>

namespace {

// The camera window's view going full screen closes the dialog, unless it asks something.
void CloseOnFullScreen(QDialog* dialog, ImageWindow* window) {
    if (!dialog || !window)
        return;
    // The dialog is the connection's context object, so destroying it drops the connection and the
    // lambda cannot run on a dead pointer.
    QObject::connect(window, &ImageWindow::fullScreenEntering, dialog, [dialog] {
        if (!ShowsMessageBox(*dialog))
            dialog->close();
    });
}

void ToggleSt4Test(ModuleHost& host) {
    CameraWindowController* camera = CameraWindowController::Current();
    if (camera && camera->session().camera && (camera->session().model.flags & CameraCaps::St4))
        CloseOnFullScreen(ToggleSt4TestDialog(camera->session().camera, host.Window().Widget()),
                          camera->imageWindow());
}

CommandState St4TestState(ModuleHost& host) {
    CameraWindowController* camera = CameraWindowOf(host);
    const CameraSession* s = camera ? &camera->session() : nullptr;
    // The null test on s comes first and guards the reads after it. The second member is a
    // constant false, so an open test dialog does not show in the state.
    return CommandState{s && s->sourceKind == int(CameraSourceKind::UsbCamera) && s->camera &&
                            (s->model.flags & CameraCaps::St4),
                        false,
                        {}};
}

void RunVendorRequest(ModuleHost& host) {
    CameraWindowController* camera = CameraWindowController::Current();
    if (camera && camera->session().sourceKind == int(CameraSourceKind::UsbCamera))
        RunVendorRequestDialog(host.Window().Widget(), camera->session().camera);
}

} // namespace

// The callbacks hold the host by reference, so it must outlive the commands registered here.
void RegisterCameraDeviceCommands(ModuleHost& host) {
    // The range includes both ends. The id is captured by value because the loop variable is gone
    // when the command runs; ID_CAMERA_FIRST opens list entry 0, the next id entry 1.
    for (unsigned id = cmd::ID_CAMERA_FIRST; id <= cmd::ID_CAMERA_LAST; ++id)
        host.AddCommand(
            {id, [&host, id] { OpenListedCamera(host, static_cast<int>(id - cmd::ID_CAMERA_FIRST)); }, {}});
    host.AddCommand({cmd::ID_ACTIVATE_VIDEO_WINDOW,
                     [&host] {
                         if (CameraWindowController::Current())
                             host.Window().ActivateChild(host.VideoFrame().Get());
                     },
                     [&host] {
                         return CommandState{CameraWindowOf(host) != nullptr, false, {}};
                     }});
    host.AddCommand(
        {cmd::ID_ST4_GUIDING, [&host] { ToggleSt4Test(host); }, [&host] { return St4TestState(host); }});
    host.AddCommand({cmd::ID_CAMERA_DIAGNOSE,
                     [&host] {
                         CameraWindowController* camera = CameraWindowController::Current();
                         // The diagnosis also runs without a camera window and then gets a null
                         // capture handle.
                         RunDiagnoseDialog(host.Window().Widget(),
                                           camera ? camera->session().capture : nullptr);
                     },
                     {}});
    host.AddCommand({cmd::ID_SERVICE_DIALOG,
                     [&host] {
                         // The callback refills this host's menu directly, then posts the message
                         // for the camera list.
                         RunServiceDialog(host.Window().Widget(), [&host] {
                             FillCameraMenu(host);
                             PostScopeMessage(host.Window().Widget(), msg::MSG_FILL_CAMERA_LIST, 0, 1);
                         });
                     },
                     {}});
    host.AddCommand({cmd::ID_VENDOR_REQUEST, [&host] { RunVendorRequest(host); }, {}});
}
