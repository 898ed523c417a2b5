/*
 * Keeps the dialogs of the file commands as replaceable function objects. TheFileCommandDialogs
 * fills in the real ones on its first call and then returns the same modifiable set, so a replaced
 * hook applies to later commands. A hook may be empty, which is why WarnFileCommand tests it
 * before the call.
 */
#include "files/ui/file_command_dialogs.h"

#include "config/app_identity.h"
#include "files/ui/file_window_access.h"
#include "files/ui/open_dialog.h"
#include "files/ui/quicksave_rename_dialog.h"
#include "files/ui/save_dialog.h"

#include <QMessageBox>

namespace {

FileCommandDialogs RealDialogs() {
    FileCommandDialogs d;
    d.chooseOpenFiles = [](QWidget* parent, bool astro) { return RunOpenImageDialog(parent, astro); };
    d.chooseSaveAs = [](QWidget* parent, const PackedDib& image, QString* path, ImageFileInfo* record) {
        return ShowSaveAsDialog(parent, image, *path, *record, Identity().astronomyMode) == 1;
    };
    d.quickSaveRename = [](QString* name, const QString& extension) {
        CQuicksaveRenameDlg dialog(*name, extension, false, FileDialogParent());
        // The caller's name is changed only when the dialog is accepted.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *name = dialog.name();
        return true;
    };
    // Callers rely on these numbers: AskToSaveModified saves on 1, closes without saving on 2 and
    // keeps the window open on 3.
    d.ask = [](const QString& question, bool withCancel) {
        const auto buttons = withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                        : QMessageBox::Yes | QMessageBox::No;
        switch (QMessageBox::question(FileDialogParent(), QString(), question, buttons)) {
        case QMessageBox::Yes:
            return 1;
        case QMessageBox::No:
            return 2;
        default:
            return 3;
        }
    };
    d.warn = [](const QString& text) { QMessageBox::warning(FileDialogParent(), QString(), text); };
    d.inform = [](const QString& text) { QMessageBox::information(FileDialogParent(), QString(), text); };
    return d;
}

} // namespace

FileCommandDialogs& TheFileCommandDialogs() {
    static FileCommandDialogs dialogs = RealDialogs();
    return dialogs;
}

void WarnFileCommand(const QString& text) {
    if (const auto& warn = TheFileCommandDialogs().warn)
        warn(text);
}
