/*
 * Connects the device dialog commands of the main window to the current camera window. A command's
 * update asks CaptureDialogState whether it is enabled and what it is called, and its run goes
 * through RunCaptureDialog, which opens the library's dialog or brings the camera pane forward.
 * Both look up the current window at the moment of the call, so the registration outlives any one
 * camera window.
 */
#include "camera/ui/capture_dialog_commands.h"

#include "camera/ui/camera_host_services.h"
#include "camera/ui/camera_window.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/pane_ids.h"
#include "sdk/capture/ui/device_dialogs.h"

namespace {

// The side bar hears through these (cleared) activity bits that a device dialog closed.
constexpr std::uint32_t kFirstDeviceDialogClosed = 32;
constexpr std::uint32_t kOtherDeviceDialogClosed = 256;

} // namespace

// Ids below the first dialog command are turned away because the unsigned subtraction further down
// would wrap round to a huge index.
void RunCaptureDialog(CameraWindowController& window, unsigned commandId) {
    const CameraSession& s = window.session();
    HVCORE capture = s.capture;
    if (!capture || commandId < kVcoreFirstDialogCommand)
        return;
    // USB and network cameras are adjusted in the camera side bar.
    if (s.camera || s.network) {
        if (QWidget* main = CameraMainWindowWidget())
            PostScopeMessage(main, msg::MSG_SHOW_PANE, pane::Camera);
        return;
    }
    // The first dialog command gives index 0 and clears bit 32; the next id gives index 1 and
    // clears bit 256.
    const int index = int(commandId - kVcoreFirstDialogCommand);
    vcore_dialog(capture, index);
    SetCameraActivityFlags(false, index == 0 ? kFirstDeviceDialogClosed : kOtherDeviceDialogClosed);
}

CommandState CaptureDialogState(const CameraWindowController& window, unsigned commandId) {
    CommandState update;
    const CameraSession& s = window.session();
    // The default CommandState is returned for each of these cases, as it is when the library has
    // no entry for the command.
    if (s.camera || s.network || s.stillPending || s.timeLapseActive || !s.capture)
        return update;
    // The library looks the dialog up by command id and fills in the text shown for the command.
    VcoreDialogEntry entry{commandId, {}};
    if (!vcore_fdialog(s.capture, &entry))
        return update;
    // While it records only the properties are offered: another format would change the frames mid-file.
    update.enabled = commandId == kVcoreFirstDialogCommand || !window.liveSession().Recording();
    update.text = entry.text;
    return update;
}

void RegisterCaptureDialogCommands(ModuleHost& host) {
    for (unsigned id : {unsigned(cmd::ID_DEVICE_PROPERTIES), unsigned(cmd::ID_DEVICE_FORMAT)}) {
        CommandRegistration command;
        command.id = id;
        command.run = [&host, id] {
            if (CameraWindowController* camera = CameraWindowController::Current())
                RunCaptureDialog(*camera, id);
            // Runs even without a camera window, since a closed dialog may have changed what the
            // commands offer.
            host.Window().RefreshCommandStates();
        };
        command.update = [id] {
            CameraWindowController* camera = CameraWindowController::Current();
            return camera ? CaptureDialogState(*camera, id) : CommandState{};
        };
        host.AddCommand(std::move(command));
    }
}
