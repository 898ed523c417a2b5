#pragma once
// The capture library's own device dialogs, the commands of its menu from 30801 on: dialog 0 shows
// the video device's driver controls (each applied at once, as a property page does), dialog 1 its
// pixel formats and frame sizes (applied on OK).

#include "platform/command_ids.h"
#include "sdk/capture/vcore.h"

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

inline constexpr unsigned kVcoreFirstDialogCommand = cmd::ID_DEVICE_PROPERTIES;
inline constexpr int kVcoreDialogCount = 2;

// A menu entry of the library's dialogs as its update handler sees it.
struct VcoreDialogEntry {
    unsigned commandId = 0;
    QString text; // set to the dialog's menu text
};
// Nonzero when the source offers the entry's dialog.
int vcore_fdialog(HVCORE h, VcoreDialogEntry* entry);
// Shows dialog `index` over the active window until it closes; nonzero when it was shown.
int vcore_dialog(HVCORE h, int index);

// The dialog, not yet shown; null when the source does not offer it.
std::unique_ptr<QDialog> MakeVcoreDialog(HVCORE h, int index, QWidget* parent);
// How vcore_dialog runs a dialog (modal by default); tests answer in its place. Null restores it.
void SetVcoreDialogRunnerForTesting(std::function<void(QDialog& dialog)> runner);
