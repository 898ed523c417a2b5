#include "files/ui/file_commands.h"

#include "config/app_identity.h"
#include "files/image_document.h"
#include "files/quick_save.h"
#include "files/save_roads.h"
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
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

bool Astronomy() {
    return Identity().astronomyMode;
}

CScopeView* ActiveView() {
    QMdiArea* area = ImageWindowArea();
    auto* frame = qobject_cast<CScopeFrame*>(area ? area->currentSubWindow() : nullptr);
    return frame ? frame->View() : nullptr;
}

// The SER file of the active window; null for any other window.
SerFile* ActiveSer() {
    CScopeView* view = ActiveView();
    return view && view->Kind() == FrameKind::Ser ? view->Document().Ser() : nullptr;
}

void OpenChosenFiles() {
    const auto& choose = TheFileCommandDialogs().chooseOpenFiles;
    for (const QString& path : choose ? choose(FileDialogParent(), Astronomy()) : QStringList())
        OpenDocumentPath(path);
}

bool CanSaveActive() {
    CScopeView* view = ActiveView();
    return view && !IsLiveKind(view->Kind()) && CanSaveCommand(DescribeView(*view), Astronomy());
}

bool CanQuickSaveActive() {
    CScopeView* view = ActiveView();
    return view && CanQuickSave(DescribeView(*view), Astronomy());
}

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
            if (CanSaveActive())
                SaveInPlace(*ActiveView());
        },
        &CanSaveActive);
    Add(
        host, cmd::ID_FILE_SAVE_AS,
        [] {
            CScopeView* view = ActiveView();
            if (view && IsLiveKind(view->Kind()))
                SaveAsFromLiveView(*view);
            else if (view)
                SaveImageAs(*view);
        },
        [] { return ActiveView() != nullptr; });
    Add(
        host, cmd::ID_FILE_QUICK_SAVE,
        [] {
            if (CScopeView* view = ActiveView())
                QuickSave(*view);
        },
        &CanQuickSaveActive);
    Add(
        host, cmd::ID_NEXT_FRAME,
        [] {
            if (SerFile* ser = ActiveSer(); ser && SerCanStepNext(*ser))
                StepSerFrame(*ActiveView(), 1);
        },
        [] { return ActiveSer() && SerCanStepNext(*ActiveSer()); });
    Add(
        host, cmd::ID_PREVIOUS_FRAME,
        [] {
            if (SerFile* ser = ActiveSer(); ser && SerCanStepPrevious(*ser))
                StepSerFrame(*ActiveView(), SerFile::kPrevious);
        },
        [] { return ActiveSer() && SerCanStepPrevious(*ActiveSer()); });
    // Delete of a SER window drops its current frame.
    Add(
        host, cmd::ID_EDIT_DELETE,
        [] {
            if (ActiveSer())
                DeleteSerFrame(*ActiveView());
        },
        [] { return ActiveSer() != nullptr; });
}

void InstallFileRoads() {
    CScopeView::SaveRoads roads;
    roads.canQuickSave = [](CScopeView& view) { return CanQuickSave(DescribeView(view), Astronomy()); };
    roads.quickSave = [](CScopeView& view) { return QuickSave(view); };
    roads.quickSaveImage = &QuickSaveImageOfView;
    roads.quickSaveLiveFrame = &QuickSaveLiveView;
    roads.saveLiveFrameAs = &SaveLiveViewFrameAs;
    roads.saveImageAs = &SaveFrameImageAs;
    CScopeView::SetSaveRoads(std::move(roads));
    InstallLiveFrameSavers();
    CScopeView::SetSaveModifiedPrompt(&AskToSaveModified);
}
