/*
 * Binds command ids to actions on the active image window's document. A registration pairs a run
 * function with an update predicate, and both look the active document up afresh, so nothing is
 * cached between a menu update and the command itself. Live documents are kept out of Save and
 * take their own route through Save As, while the SER commands act only when the active document
 * is of the SER kind.
 */
#include "files/ui/file_commands.h"

#include "config/app_identity.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "document/save_modified_prompt.h"
#include "files/quick_save.h"
#include "files/save_rules.h"
#include "files/ser_file.h"
#include "files/ser_playback.h"
#include "files/ui/document_open.h"
#include "files/ui/document_save.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/file_window_access.h"
#include "files/ui/live_file_commands.h"
#include "files/ui/ser_commands.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"

#include <QMdiSubWindow>

namespace {

bool Astronomy() {
    return Identity().astronomyMode;
}

ImageWindow* ActiveImageWindow() {
    ImageWindows* windows = FindImageWindows();
    return windows ? windows->Of(ActiveChildWindow()) : nullptr;
}

// The document of the active image window; null when none is active.
ImageDocument* ActiveImageDocument() {
    ImageWindow* window = ActiveImageWindow();
    return window ? &window->Document() : nullptr;
}

// The SER file of the active window; null for any other window.
SerFile* ActiveSer() {
    ImageDocument* document = ActiveImageDocument();
    return document && document->Kind() == FrameKind::Ser ? document->Ser() : nullptr;
}

void OpenChosenFiles() {
    // Without an installed chooser the list is empty and nothing opens; otherwise the chosen paths
    // open one by one in the order returned.
    const auto& choose = TheFileCommandDialogs().chooseOpenFiles;
    for (const QString& path : choose ? choose(FileDialogParent(), Astronomy()) : QStringList())
        OpenDocumentPath(path);
}

bool CanSaveActive() {
    ImageDocument* document = ActiveImageDocument();
    // A live view has no Save in place, whatever the save rule says; Save As still accepts it.
    return document && !IsLiveKind(document->Kind()) &&
           CanSaveCommand(DescribeDocument(*document), Astronomy());
}

// Live documents are not excluded here as they are in CanSaveActive: the quick-save rule alone
// decides.
bool CanQuickSaveActive() {
    ImageDocument* document = ActiveImageDocument();
    return document && CanQuickSave(DescribeDocument(*document), Astronomy());
}

// The predicate runs whenever the state is asked for, not at registration, so the entry follows
// the active window. It must hold a function, since calling an empty one throws.
void Add(ModuleHost& host, unsigned id, std::function<void()> run, std::function<bool()> enabled) {
    CommandRegistration command;
    command.id = id;
    command.run = std::move(run);
    command.update = [enabled = std::move(enabled)] { return CommandState{enabled(), false, {}}; };
    host.AddCommand(std::move(command));
}

} // namespace

// Each command checks its own rule again when run: a command may arrive by id from elsewhere than
// an enabled menu entry.
void RegisterFileCommands(ModuleHost& host) {
    Add(host, cmd::ID_FILE_OPEN, &OpenChosenFiles, [] { return true; });
    Add(
        host, cmd::ID_FILE_SAVE,
        [] {
            // A true answer implies an active document, which is what lets the next line
            // dereference the lookup without a test.
            if (CanSaveActive())
                SaveInPlace(*ActiveImageDocument());
        },
        &CanSaveActive);
    Add(
        host, cmd::ID_FILE_SAVE_AS,
        [] {
            ImageDocument* document = ActiveImageDocument();
            if (document && IsLiveKind(document->Kind()))
                SaveAsFromLiveView(*document);
            else if (document)
                SaveImageAs(*document);
        },
        [] { return ActiveImageDocument() != nullptr; });
    Add(
        host, cmd::ID_FILE_QUICK_SAVE,
        [] {
            if (ImageDocument* document = ActiveImageDocument())
                QuickSave(*document);
        },
        &CanQuickSaveActive);
    Add(
        host, cmd::ID_NEXT_FRAME,
        [] {
            // ActiveSer reached its file through ActiveImageWindow, so a non-null file means the
            // window dereferenced below exists.
            if (SerFile* ser = ActiveSer(); ser && SerCanStepNext(*ser))
                StepSerFrame(*ActiveImageWindow(), 1);
        },
        [] { return ActiveSer() && SerCanStepNext(*ActiveSer()); });
    Add(
        host, cmd::ID_PREVIOUS_FRAME,
        [] {
            if (SerFile* ser = ActiveSer(); ser && SerCanStepPrevious(*ser))
                StepSerFrame(*ActiveImageWindow(), SerFile::kPrevious);
        },
        [] { return ActiveSer() && SerCanStepPrevious(*ActiveSer()); });
    // Delete of a SER window drops its current frame.
    Add(
        host, cmd::ID_EDIT_DELETE,
        [] {
            if (ActiveSer())
                DeleteSerFrame(*ActiveImageWindow());
        },
        [] { return ActiveSer() != nullptr; });
}

void InstallFileSavers() {
    InstallLiveFrameSavers();
    SaveModifiedPrompt::Install(&AskToSaveModified);
}
