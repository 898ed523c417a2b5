/*
 * Opens capture folders in response to commands registered with the module host. Each command
 * works out its folder when it runs, not when it is registered, and ends in OpenFolder, which
 * hands the path to the replaceable opener or else to the desktop services. Go To Folder first
 * asks the current camera window what it is capturing and falls back to the toolbar menu.
 */
#include "camera/ui/camera_folder_commands.h"

#include "camera/ui/camera_window.h"
#include "files/auto_names.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "platform/status_pane_ids.h"
#include "sdk/capture/ui/record_dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QToolButton>
#include <QUrl>

namespace {

// The static is built on first use and returned by reference, so the setter can replace it. While
// it is empty, OpenFolder uses the desktop services.
FolderOpener& FolderOpenerSlot() {
    static FolderOpener opener;
    return opener;
}

void OpenFolder(const QString& folder) {
    if (folder.isEmpty())
        return;
    if (FolderOpenerSlot())
        FolderOpenerSlot()(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// The astronomy auto-capture folder with the subfolder of its mode, made when missing.
void OpenImageFolder() {
    QString folder;
    if (!ResolveSaveDirectory(QStringLiteral("Autoastro"), &folder))
        return;
    // The currentTarget function may be unset; the subfolder is then worked out from an empty
    // target name.
    CaptureNaming& naming = TheCaptureNaming();
    const QString target = naming.currentTarget ? naming.currentTarget() : QString();
    const QString path = AppendSubdir(folder, naming.astroSubdirMode, target);
    if (QDir().mkpath(path))
        OpenFolder(path);
}

// The toolbar button's own drop-down menu.
void DropDownToolbarMenu(ModuleHost& host, unsigned id) {
    if (QToolButton* button = host.Toolbar().Button(id); button && button->menu())
        button->showMenu();
}

void GoToCaptureFolder(ModuleHost& host) {
    CameraWindowController* camera = CameraWindowController::Current();
    // Recording is tested first, so its folder wins when a time lapse is active as well.
    if (camera && camera->liveSession().Recording())
        OpenFolder(MakeRecordDirectory());
    else if (camera && camera->session().timeLapseActive)
        OpenImageFolder();
    else
        DropDownToolbarMenu(host, cmd::ID_GO_TO_FOLDER);
}

} // namespace

void SetFolderOpenerForTesting(FolderOpener opener) {
    FolderOpenerSlot() = std::move(opener);
}

void RegisterCameraFolderCommands(ModuleHost& host) {
    host.AddCommand({cmd::ID_OPEN_RECORD_FOLDER, [] { OpenFolder(MakeRecordDirectory()); }, {}});
    host.AddCommand({cmd::ID_OPEN_IMAGE_FOLDER, [] { OpenImageFolder(); }, {}});
    // The command keeps a reference to the host, so the host must outlive it.
    host.AddCommand({cmd::ID_GO_TO_FOLDER, [&host] { GoToCaptureFolder(host); }, {}});
    // A double click on the status bar's video pane.
    host.AddCommand({status_pane::Video,
                     [] {
                         if (CameraWindowController* camera = CameraWindowController::Current())
                             OpenFolder(camera->CaptureFolder());
                     },
                     {}});
}
