#include "files/ui/document_open.h"

#include "config/app_identity.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "files/document_read.h"
#include "files/image_file_formats.h"
#include "files/image_open.h"
#include "files/image_save.h"
#include "files/open_failure.h"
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

#include <QMdiSubWindow>
#include <QPointer>
#include <QSlider>

#include <optional>
#include <vector>

namespace {

bool Astronomy() {
    return Identity().astronomyMode;
}

void CloseWindow(ImageWindow& window) {
    if (QMdiSubWindow* frame = window.Frame())
        frame->close();
}

void WarnOpenFailure(const QString& path, const QString& cause) {
    WarnFileCommand(OpenFailureText(path, cause));
}

void Inform(const QString& text, const QString& path) {
    if (const auto& inform = TheFileCommandDialogs().inform)
        inform(QStringLiteral("%1\n%2").arg(text, path));
}

// The frames of a SER window come from the file its document keeps open; the slider picks them too.
bool OpenSerIntoFrame(ImageWindow& window, const QString& path) {
    SerOpen open = OpenSerInto(window.Document(), path);
    if (open.status != SerFile::kOpened) {
        WarnOpenFailure(path, SerOpenCause(open.status, path));
        return false;
    }
    if (!open.notice.isEmpty())
        Inform(open.notice, path);
    if (open.first)
        window.AttachImage(std::make_unique<PackedDib>(std::move(open.first)));
    window.Document().SetPath(path);
    window.Document().MarkOpenedFromFile();
    ActivateLayerSet(window.View());
    window.ShowPlaybackSlider(open.frames);
    // The view goes with its window, so the connection never outlives the window.
    if (QSlider* slider = window.PlaybackSlider())
        QObject::connect(slider, &QSlider::valueChanged, window.View(),
                         [&window](int position) { StepSerFrame(window, -position); });
    ShowSerPosition(window);
    AddRecentFile(path);
    return true;
}

// The whole file at a web address, or none when the transfer failed (the user was told why) or was
// cancelled.
std::optional<std::vector<std::uint8_t>> FetchUrl(const QString& url) {
    UrlDownload download = DownloadUrl(url, FileDialogParent());
    if (!download.failure.isEmpty())
        WarnFileCommand(download.failure);
    if (!download.complete)
        return std::nullopt;
    return std::move(download.bytes);
}

// Bytes that give no image close the window with a word why.
void ShowDownloadedImage(ImageWindow& window, const QString& url, std::vector<std::uint8_t> bytes) {
    DocumentRead read = ReadDownloadedImageInto(window.Document(), url, bytes, Astronomy());
    std::vector<std::uint8_t>().swap(bytes);
    if (!read.image) {
        // Whatever the server sent (a page, a redirect's note), the user learns why no image came.
        WarnOpenFailure(url, read.error.isEmpty() ? lngx_string("ids_downloadnoimage") : read.error);
        CloseWindow(window);
        return;
    }
    if (!read.notice.isEmpty())
        Inform(read.notice, url);
    window.AttachImage(std::make_unique<PackedDib>(std::move(read.image)), std::move(read.measurements));
    window.Document().SetPath(url, MakeWindowTitle(url, true, false));
    AddRecentFile(url);
}

// A window that was given a web address goes again when no file arrives.
void OpenUrlIntoFrame(ImageWindow& window, const QString& url) {
    const QPointer<ImageWindow> guard(&window);
    std::optional<std::vector<std::uint8_t>> bytes = FetchUrl(url);
    if (!guard)
        return;
    if (!bytes) {
        CloseWindow(window);
        return;
    }
    ShowDownloadedImage(window, url, std::move(*bytes));
}

// A web address is fetched before any window is made: a failed transfer leaves no empty window.
bool OpenUrlInNewWindow(const QString& url) {
    std::optional<std::vector<std::uint8_t>> bytes = FetchUrl(url);
    if (!bytes)
        return true;
    QMdiSubWindow* window = CreateImageWindow(false);
    ImageWindows* windows = FindImageWindows();
    ImageWindow* image = windows ? windows->Of(window) : nullptr;
    if (!image) {
        if (window)
            window->close();
        return false;
    }
    ShowDownloadedImage(*image, url, std::move(*bytes));
    return true;
}

// The record and the layers agree on one calibration: the one the layers brought, else the file's.
void ExchangeCalibration(ImageWindow& window) {
    ImageFileInfo& record = window.Document().FileRecord();
    if (window.Document().Calibration() >= kMinCalibration)
        record.Calibration = window.Document().Calibration();
    else
        window.SetImageCalibration(record.Calibration);
}

// Image windows open the path themselves; a window of another kind is sent the path.
bool OpenInNewWindow(const QString& target, bool serWindow) {
    if (IsUrl(target))
        return OpenUrlInNewWindow(target);
    QMdiSubWindow* window = CreateImageWindow(serWindow);
    if (!window)
        return false;
    ImageWindows* windows = FindImageWindows();
    if (ImageWindow* image = windows ? windows->Of(window) : nullptr) {
        OpenFileIntoFrame(*image, target);
        return true;
    }
    QObject* receiver = window->widget() ? static_cast<QObject*>(window->widget()) : window;
    PostScopeMessage(receiver, msg::MSG_OPEN_PATH, 0, 0, MakePayload(std::make_unique<QString>(target)));
    return true;
}

} // namespace

void OpenDocumentPath(const QString& path) {
    if (path.isEmpty() || !FileDialogParent())
        return;
    const QList<QMdiSubWindow*> windows = ChildWindows();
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
    open.activateView = [&windows](int index) { ActivateChildWindow(windows[index]); };
    open.createFrameAndOpen = &OpenInNewWindow;
    open.astronomyMode = Astronomy();
    open.inform = [](const QString& text) {
        if (const auto& inform = TheFileCommandDialogs().inform)
            inform(text);
    };
    HandleOpenPath(path, open);
}

bool IsNamedDocument(const QString& argument) {
    return AcceptCommandLineFile(argument, Astronomy(), ImageLibraryKnowsExtension);
}

void OpenNamedDocument(const QString& argument) {
    if (IsNamedDocument(argument))
        OpenDocumentPath(argument);
    else if (!argument.isEmpty() && FileDialogParent())
        WarnFileCommand(RefusedFilesMessage({argument}, Astronomy()));
}

void OpenFileIntoFrame(ImageWindow& window, const QString& path) {
    const bool astronomy = Astronomy();
    if (IsUrl(path)) {
        OpenUrlIntoFrame(window, path);
        return;
    }
    if (ChooseOpenReader(path, astronomy) == OpenReader::Ser && window.Kind() == FrameKind::Ser) {
        if (!OpenSerIntoFrame(window, path))
            CloseWindow(window);
        return;
    }
    DocumentRead read = ReadImageFileInto(window.Document(), path, astronomy);
    if (!read.image) {
        WarnOpenFailure(path, read.error);
        CloseWindow(window);
        return;
    }
    if (!read.notice.isEmpty())
        Inform(read.notice, path);
    window.AttachImage(std::make_unique<PackedDib>(std::move(read.image)), std::move(read.measurements));
    ExchangeCalibration(window);
    window.Document().SetPath(path);
    window.Document().MarkOpenedFromFile();
    ActivateLayerSet(window.View());
    AddRecentFile(path);
}
