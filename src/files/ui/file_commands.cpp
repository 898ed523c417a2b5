#include "files/ui/file_commands.h"

#include "config/app_identity.h"
#include "files/image_document.h"
#include "files/quick_save.h"
#include "files/save_rules.h"
#include "files/ser_file.h"
#include "files/ser_playback.h"
#include "files/ui/document_open.h"
#include "files/ui/document_save.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/file_command_host.h"
#include "files/ui/live_file_commands.h"
#include "files/ui/ser_commands.h"
#include "platform/command_ids.h"
#include "view/save_modified_prompt.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

bool Astronomy() {
    return Identity().astronomyMode;
}

CScopeFrame* ActiveImageWindow() {
    const auto& windowArea = FileHost().windowArea;
    QMdiArea* area = windowArea ? windowArea() : nullptr;
    auto* frame = qobject_cast<CScopeFrame*>(area ? area->currentSubWindow() : nullptr);
    return frame && frame->View() ? frame : nullptr;
}

void OpenChosenFiles() {
    const auto& choose = TheFileCommandDialogs().chooseOpenFiles;
    for (const QString& path : choose ? choose(FileDialogParent(), Astronomy()) : QStringList())
        OpenDocumentPath(path);
}

} // namespace

bool RunFileCommand(unsigned id) {
    if (id == cmd::ID_FILE_OPEN) {
        OpenChosenFiles();
        return true;
    }
    CScopeFrame* window = ActiveImageWindow();
    ImageDocument* document = window ? &window->View()->Document() : nullptr;
    SerFile* ser = document && document->Kind() == FrameKind::Ser ? document->Ser() : nullptr;
    switch (id) {
    case cmd::ID_FILE_SAVE:
        // The main window keeps every command enabled, so Save checks its own enable rule here.
        if (document && !IsLiveKind(document->Kind()) &&
            CanSaveCommand(DescribeDocument(*document), Astronomy()))
            SaveInPlace(*document);
        return true;
    case cmd::ID_FILE_SAVE_AS:
        if (document && IsLiveKind(document->Kind()))
            SaveAsFromLiveView(*document);
        else if (document)
            SaveImageAs(*document);
        return true;
    case cmd::ID_FILE_QUICK_SAVE:
        if (document)
            QuickSave(*document);
        return true;
    case cmd::ID_NEXT_FRAME:
        if (ser && SerCanStepNext(*ser))
            StepSerFrame(*window, 1);
        return true;
    case cmd::ID_PREVIOUS_FRAME:
        if (ser && SerCanStepPrevious(*ser))
            StepSerFrame(*window, SerFile::kPrevious);
        return true;
    case cmd::ID_EDIT_DELETE:
        if (!document || document->Kind() != FrameKind::Ser)
            return false; // Delete means other things elsewhere
        DeleteSerFrame(*window);
        return true;
    default:
        return false;
    }
}

void InstallFileRoads() {
    InstallLiveFrameSavers();
    SaveModifiedPrompt::Install(&AskToSaveModified);
}
