/*
 * Maps menu commands to the device dialogs by their distance from the first command, and builds
 * and runs the chosen one. The menu entry and the dialog's creation both ask Offers, so an entry
 * is enabled under the same condition that lets its dialog open.
 */
#include "sdk/capture/ui/device_dialogs.h"

#include "sdk/capture/ui/device_format_dialog.h"
#include "sdk/capture/ui/device_properties_dialog.h"
#include "sdk/capture/vcore_device.h"
#include "sdk/capture/vcore_video_format.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QDialog>

namespace {

std::function<void(QDialog&)>& Runner() {
    static std::function<void(QDialog&)> runner;
    return runner;
}

// Any index other than 0 and 1 is refused, so callers may pass a number they have not checked.
bool Offers(HVCORE h, int index) {
    if (index == 0)
        return vcore_get_video_controls(h) != nullptr;
    if (index == 1)
        return !vcore_get_video_formats(h).empty();
    return false;
}

} // namespace

int vcore_fdialog(HVCORE h, VcoreDialogEntry* entry) {
    // The numbers are unsigned, so a command below the first would wrap in the subtraction that
    // follows.
    if (!h || !entry || entry->commandId < kVcoreFirstDialogCommand)
        return 0;
    const int index = int(entry->commandId - kVcoreFirstDialogCommand);
    if (!Offers(h, index))
        return 0;
    entry->text = lngx_string(index == 0 ? "mnu_30801" : "mnu_30802");
    return 1;
}

std::unique_ptr<QDialog> MakeVcoreDialog(HVCORE h, int index, QWidget* parent) {
    if (!Offers(h, index))
        return nullptr;
    // The dereference relies on Offers having just found the controls to be non-null.
    if (index == 0)
        return std::make_unique<DevicePropertiesDialog>(*vcore_get_video_controls(h), parent);
    return std::make_unique<DeviceFormatDialog>(h, parent);
}

int vcore_dialog(HVCORE h, int index) {
    std::unique_ptr<QDialog> dialog = MakeVcoreDialog(h, index, QApplication::activeWindow());
    if (!dialog)
        return 0;
    // A runner set by a test takes the place of the modal loop, which would block until someone
    // closes the dialog.
    if (Runner())
        Runner()(*dialog);
    else
        dialog->exec();
    return 1;
}

void SetVcoreDialogRunnerForTesting(std::function<void(QDialog& dialog)> runner) {
    Runner() = std::move(runner);
}
