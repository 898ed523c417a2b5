// The camera window's commands for the capture library's own device dialogs.

#include "camera/ui/camera_window.h"

#include "camera/ui/camera_host_services.h"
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

void CameraWindowController::OnCaptureDialog(unsigned commandId) {
    HVCORE capture = state().capture;
    if (!capture || commandId < kVcoreFirstDialogCommand)
        return;
    // USB and network cameras are adjusted in the camera side bar.
    if (state().camera || state().network) {
        if (QWidget* main = CameraMainWindowWidget())
            PostScopeMessage(main, msg::MSG_SHOW_PANE, pane::Camera);
        return;
    }
    const int index = int(commandId - kVcoreFirstDialogCommand);
    vcore_dialog(capture, index);
    SetCameraActivityFlags(false, index == 0 ? kFirstDeviceDialogClosed : kOtherDeviceDialogClosed);
}

CommandState CameraWindowController::OnUpdateCaptureDialog(unsigned commandId) const {
    CommandState update;
    const CameraSession& s = session();
    if (s.camera || s.network || s.stillPending || s.timeLapseActive || !s.capture)
        return update;
    VcoreDialogEntry entry{commandId, {}};
    if (!vcore_fdialog(s.capture, &entry))
        return update;
    // While it records only the properties are offered: another format would change the frames mid-file.
    update.enabled = commandId == kVcoreFirstDialogCommand || !live_->Recording();
    update.text = entry.text;
    return update;
}
