#include "files/ui/document_open.h"

#include "config/app_identity.h"
#include "files/document_read.h"
#include "files/image_document.h"
#include "files/image_file_formats.h"
#include "files/image_open.h"
#include "files/image_save.h"
#include "files/open_requests.h"
#include "files/refused_files.h"
#include "files/ser_file.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/file_window_access.h"
#include "files/ui/ser_commands.h"
#include "image/calibration.h"
#include "measure/model/view_layers.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "sdk/lngx/lngx.h"
#include "view/child_view_state.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSlider>

namespace {

bool Astronomy() {
    return Identity().astronomyMode;
}

void WarnWithPath(const QString& text, const QString& path) {
    WarnFileCommand(QStringLiteral("%1\n%2").arg(text, path));
}

void Inform(const QString& text, const QString& path) {
    if (const auto& inform = TheFileCommandDialogs().inform)
        inform(QStringLiteral("%1\n%2").arg(text, path));
}

// The frames of a SER window come from the file its document keeps open; the slider picks them too.
bool OpenSerIntoFrame(CScopeFrame& frame, const QString& path) {
    CScopeView& view = *frame.View();
    SerOpen open = OpenSerInto(view.Document(), path);
    switch (open.status) {
    case SerFile::kOpened:
        break;
    case SerFile::kNotSer:
        WarnWithPath(lngx_string("ids_errorfile"), path);
        return false;
    case SerFile::kUnsupportedColour:
        WarnWithPath(lngx_string("ids_unsupportformat"), path);
        return false;
    default:
        WarnWithPath(lngx_string("ids_erropenfile"), path);
        return false;
    }
    if (!open.notice.isEmpty())
        Inform(open.notice, path);
    if (open.first)
        view.AttachImage(std::make_unique<PackedDib>(std::move(open.first)));
    view.SetFilePath(path);
    view.MarkOpenedFromFile();
    ActivateLayerSet(&view);
    frame.ShowPlaybackSlider(open.frames);
    if (QSlider* slider = frame.PlaybackSlider())
        QObject::connect(slider, &QSlider::valueChanged, &view,
                         [&view](int position) { StepSerFrame(view, -position); });
    ShowSerPosition(view);
    AddRecentFile(path);
    return true;
}

// A failed or cancelled download leaves the window open and empty under the address; bytes that give
// no image close it with a word why.
void OpenUrlIntoFrame(CScopeFrame& frame, const QString& url) {
    const QString title = MakeWindowTitle(url, true, false);
    frame.View()->SetFilePath(url, title);
    const QPointer<CScopeFrame> guard(&frame);
    UrlDownload download = DownloadUrl(url, FileDialogParent());
    if (!download.failure.isEmpty())
        WarnFileCommand(download.failure);
    if (!download.complete || !guard || !guard->View())
        return;
    CScopeView& view = *frame.View();
    DocumentRead read = ReadDownloadedImageInto(view.Document(), url, download.bytes, Astronomy());
    std::vector<std::uint8_t>().swap(download.bytes);
    if (!read.image) {
        // Whatever the server sent (a page, a redirect's note), the user learns why no image came.
        WarnWithPath(read.error.isEmpty() ? lngx_string("ids_downloadnoimage") : read.error, url);
        frame.close();
        return;
    }
    view.AttachImage(std::make_unique<PackedDib>(std::move(read.image)), std::move(read.measurements));
    view.SetFilePath(url, title);
    AddRecentFile(url);
}

// The record and the layers agree on one calibration: the one the layers brought, else the file's.
void ExchangeCalibration(CScopeView& view) {
    ImageFileInfo& record = view.Document().FileRecord();
    if (view.Calibration() >= kMinCalibration)
        record.Calibration = view.Calibration();
    else
        view.SetImageCalibration(record.Calibration);
}

// Image windows open the path themselves; a window of another kind is sent the path.
bool OpenInNewWindow(const QString& target, bool serWindow) {
    QMdiSubWindow* window = CreateImageWindow(serWindow);
    if (!window)
        return false;
    if (auto* frame = qobject_cast<CScopeFrame*>(window)) {
        OpenFileIntoFrame(*frame, target);
        return true;
    }
    QObject* receiver = window->widget() ? static_cast<QObject*>(window->widget()) : window;
    PostScopeMessage(receiver, msg::MSG_OPEN_PATH, 0, 0, MakePayload(std::make_unique<QString>(target)));
    return true;
}

} // namespace

void OpenDocumentPath(const QString& path) {
    QMdiArea* area = ImageWindowArea();
    if (path.isEmpty() || !area)
        return;
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    OpenPathHost open;
    open.openViewPaths = [&windows] {
        QStringList paths;
        for (QMdiSubWindow* w : windows) {
            const auto* state = dynamic_cast<const ChildViewState*>(w->widget());
            if (!state)
                state = dynamic_cast<const ChildViewState*>(w);
            paths << (state && state->HasView() ? state->ViewPath() : QString());
        }
        return paths;
    };
    open.activateView = [&windows, area](int index) { area->setActiveSubWindow(windows[index]); };
    open.createFrameAndOpen = &OpenInNewWindow;
    open.astronomyMode = Astronomy();
    open.inform = [](const QString& text) {
        if (const auto& inform = TheFileCommandDialogs().inform)
            inform(text);
    };
    HandleOpenPath(path, open);
}

void OpenNamedDocument(const QString& argument) {
    if (AcceptCommandLineFile(argument, Astronomy(), ImageLibraryKnowsExtension))
        OpenDocumentPath(argument);
    else if (!argument.isEmpty() && FileDialogParent())
        WarnFileCommand(RefusedFilesMessage({argument}, Astronomy()));
}

void OpenFileIntoFrame(CScopeFrame& frame, const QString& path) {
    const bool astronomy = Astronomy();
    if (!frame.View()) {
        frame.close();
        return;
    }
    CScopeView& view = *frame.View();
    if (IsUrl(path)) {
        OpenUrlIntoFrame(frame, path);
        return;
    }
    if (ChooseOpenReader(path, astronomy) == OpenReader::Ser && frame.Kind() == FrameKind::Ser) {
        if (!OpenSerIntoFrame(frame, path))
            frame.close();
        return;
    }
    DocumentRead read = ReadImageFileInto(view.Document(), path, astronomy);
    if (!read.image) {
        WarnWithPath(read.error.isEmpty() ? lngx_string("ids_erropenfile") : read.error, path);
        frame.close();
        return;
    }
    if (!read.notice.isEmpty())
        Inform(read.notice, path);
    view.AttachImage(std::make_unique<PackedDib>(std::move(read.image)), std::move(read.measurements));
    ExchangeCalibration(view);
    view.SetFilePath(path);
    view.MarkOpenedFromFile();
    ActivateLayerSet(&view);
    AddRecentFile(path);
}
