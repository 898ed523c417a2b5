#include "composite/ui/edf_commands.h"

#include "composite/edf_background_job.h"
#include "controls/ui/progress_dlg.h"
#include "image/packed_dib.h"
#include "platform/browser_selection.h"
#include "platform/command_ids.h"
#include "platform/frame_kind.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/strip_selection.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/open_image.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

QString NameOf(const CScopeView& view) {
    const QString path = view.Document().Path();
    return path.isEmpty() ? view.Document().Title() : QFileInfo(path).fileName();
}

// A still image window holding a 24-bit picture.
bool IsEdfCandidate(const CScopeView& view) {
    const PackedDib* image = view.Document().Image();
    return view.HasImage() && image && !image->empty() && image->bitCount() == 24 && !IsLiveKind(view.Kind());
}

void AddViews(const std::vector<CScopeView*>& views, EdfSources& sources) {
    sources.allCaptured = true;
    for (CScopeView* view : views)
        if (view && IsEdfCandidate(*view)) {
            sources.images.push_back(
                {NameOf(*view), view->Document().Image(), view->Document().Calibration()});
            sources.allCaptured = sources.allCaptured && view->Document().Captured();
        }
    if (sources.images.empty())
        sources.allCaptured = false;
}

bool ActiveChildIs(ModuleHost& host, const char* className) {
    QMdiArea* area = host.Window().MdiArea();
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    return active && active->inherits(className);
}

std::vector<CScopeView*> StripViews(ModuleHost& host) {
    std::vector<CScopeView*> views;
    if (const StripSelection* strip = host.Find<StripSelection>())
        for (QMdiSubWindow* window : strip->SelectedWindows())
            if (auto* frame = qobject_cast<CScopeFrame*>(window))
                views.push_back(frame->View());
    // Without a selection the strip's command takes every cell: every open image.
    if (views.empty())
        views = CScopeView::OpenViewList();
    return views;
}

// More than one selected file, else every file of a folder holding more than one; one selected
// file is no stack.
QStringList BrowserFiles(ModuleHost& host) {
    const BrowserSelection* browser = host.Find<BrowserSelection>();
    if (!browser)
        return {};
    const QStringList selected = browser->SelectedFiles();
    if (selected.size() > 1)
        return selected;
    if (selected.size() == 1)
        return {};
    const QStringList all = browser->AllFiles();
    return all.size() > 1 ? all : QStringList();
}

void RunEdfCommand(ModuleHost& host) {
    EdfSources sources = CollectEdfSources(host);
    if (!EdfSourcesUsable(sources))
        return;
    QWidget* parent = host.Window().Widget();
    CEdfPropertySheet sheet(sources.kind, sources.images, parent);
    if (sheet.exec() != QDialog::Accepted)
        return;
    std::shared_ptr<EdfBackgroundJob> job;
    if (sources.kind == EdfSourceKind::BrowserFiles) {
        std::vector<std::wstring> paths;
        for (const QString& file : sources.files)
            paths.push_back(file.toStdWString());
        job = EdfBackgroundJob::ForFiles(std::move(paths), sheet.Choice());
    } else {
        const std::vector<const PackedDib*> images =
            sources.kind == EdfSourceKind::OpenWindows ? sheet.ChosenImages() : [&] {
                std::vector<const PackedDib*> all;
                for (const ImageChoiceEntry& entry : sources.images)
                    all.push_back(entry.image);
                return all;
            }();
        job = EdfBackgroundJob::ForImages(images, sheet.Choice());
    }
    RunEdfJob(job, sources, parent);
}

} // namespace

EdfSources CollectEdfSources(ModuleHost& host) {
    EdfSources sources;
    if (ActiveChildIs(host, "BrowseFrame")) {
        sources.kind = EdfSourceKind::BrowserFiles;
        sources.files = BrowserFiles(host);
        return sources;
    }
    if (ActiveChildIs(host, "StripFrame")) {
        sources.kind = EdfSourceKind::StripSelection;
        AddViews(StripViews(host), sources);
        return sources;
    }
    sources.kind = EdfSourceKind::OpenWindows;
    AddViews(CScopeView::OpenViewList(), sources);
    return sources;
}

bool EdfSourcesUsable(const EdfSources& sources) {
    return sources.kind == EdfSourceKind::BrowserFiles ? sources.files.size() >= 2
                                                       : sources.images.size() >= 2;
}

void RunEdfJob(const std::shared_ptr<EdfBackgroundJob>& job, const EdfSources& sources, QWidget* parent) {
    if (job->FrameCount() < 2)
        return;
    {
        CProgressDlg dialog(job, parent);
        dialog.setObjectName("CEDFProgessDlg");
        dialog.setWindowTitle(lngx_string("ids_edfprogress"));
        dialog.exec();
    }
    EdfOutcome outcome = job->TakeOutcome();
    if (outcome.code == EDF_CODE_DONE) {
        AttachImageArgs args;
        args.captured = sources.allCaptured ? 1 : 0;
        OpenImageWindow(outcome.image, std::move(args));
        return;
    }
    // A user's cancel says nothing; other failures name the file where one is to blame.
    if (outcome.code == EDF_ERR_CANCELLED || !parent)
        return;
    QString path;
    if ((outcome.code == EDF_ERR_OPEN || outcome.code == EDF_ERR_SIZE) &&
        outcome.failedIndex < std::size_t(sources.files.size()))
        path = sources.files[int(outcome.failedIndex)];
    PostScopeMessage(parent, msg::MSG_EDF_ERROR, outcome.code, 0,
                     MakePayload(std::make_unique<QString>(path)));
}

void RegisterEdfCommands(ModuleHost& host) {
    host.AddCommand({cmd::ID_COMPOSITE_EDF, [&host] { RunEdfCommand(host); },
                     [&host] {
                         return CommandState{EdfSourcesUsable(CollectEdfSources(host)), false, {}};
                     }});
}
