/*
 * Turns a path or web address into a document and then into a window. OpenDocumentPath gives
 * HandleOpenPath a set of callbacks over the child windows; the one that creates a window leads to
 * OpenFileInNewWindow, which separates web addresses from files. Files go through ReadDocument,
 * addresses through FetchUrl and ReadDownloadedDocument. On both roads the document has its first
 * picture before ShowDocument is called, and a failed read is reported where it fails, so callers
 * only have to check for null.
 */
#include "files/ui/document_open.h"

#include "config/app_identity.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "document/new_image_window.h"
#include "files/document_factory.h"
#include "files/document_read.h"
#include "files/image_file_formats.h"
#include "files/image_open.h"
#include "files/image_save.h"
#include "files/new_picture_document.h"
#include "files/open_failure.h"
#include "files/open_requests.h"
#include "files/refused_files.h"
#include "files/ser_file.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/file_window_access.h"
#include "files/ui/ser_commands.h"
#include "image/calibration.h"
#include "platform/child_view_state.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "sdk/lngx/lngx.h"

#include <QMdiSubWindow>

#include <optional>
#include <vector>

namespace {

bool Astronomy() {
    return Identity().astronomyMode;
}

void WarnOpenFailure(const QString& path, const QString& cause) {
    WarnFileCommand(OpenFailureText(path, cause));
}

// The hook may be empty; the notice is then dropped.
void Inform(const QString& text, const QString& path) {
    if (const auto& inform = TheFileCommandDialogs().inform)
        inform(QStringLiteral("%1\n%2").arg(text, path));
}

// A document that now holds what its file holds, named after it and listed among the recent files.
std::unique_ptr<ImageDocument> OpenedFrom(std::unique_ptr<ImageDocument> document, const QString& path) {
    document->SetPath(path);
    document->MarkOpenedFromFile();
    AddRecentFile(path);
    return document;
}

// The frames of a SER document come from the file it keeps open.
std::unique_ptr<ImageDocument> ReadSerDocument(std::unique_ptr<ImageDocument> document, const QString& path) {
    // On failure the half-filled document is destroyed with this function's pointer, so it never
    // reaches a window.
    SerOpen open = OpenSerInto(*document, path);
    if (open.status != SerFile::kOpened) {
        WarnOpenFailure(path, SerOpenCause(open.status, path));
        return nullptr;
    }
    if (!open.notice.isEmpty())
        Inform(open.notice, path);
    TakeFirstPicture(*document, std::move(open.first), NewPictureArgs{});
    return OpenedFrom(std::move(document), path);
}

// The record and the layers agree on one calibration: the one the layers brought, else the file's.
void ExchangeCalibration(ImageDocument& document) {
    ImageFileInfo& record = document.FileRecord();
    // A document calibration of at least kMinCalibration wins and is copied into the record. Below
    // that the record's value goes to the document first, because ShareCalibrationWithLayers takes
    // no value of its own.
    if (document.Calibration() >= kMinCalibration) {
        record.Calibration = document.Calibration();
    } else {
        document.SetCalibration(record.Calibration);
        document.ShareCalibrationWithLayers();
    }
}

// The whole file at a web address, or none when the transfer failed (the user was told why) or was
// cancelled.
std::optional<std::vector<std::uint8_t>> FetchUrl(const QString& url) {
    UrlDownload download = DownloadUrl(url, FileDialogParent());
    // Failure and completeness are tested separately: a cancelled transfer is incomplete but has
    // no failure text, so it ends without a warning.
    if (!download.failure.isEmpty())
        WarnFileCommand(download.failure);
    if (!download.complete)
        return std::nullopt;
    // A member of a local is not moved implicitly; without std::move the whole download would be
    // copied.
    return std::move(download.bytes);
}

// Bytes that give no image give no document, with a word why.
std::unique_ptr<ImageDocument> ReadDownloadedDocument(const QString& url, std::vector<std::uint8_t> bytes) {
    std::unique_ptr<ImageDocument> document = NewImageDocument(FrameKind::Image);
    DocumentRead read = ReadDownloadedImageInto(*document, url, bytes, Astronomy());
    // Swapping with an empty vector frees the buffer, which clear() would not promise, so the
    // encoded bytes do not stay in memory beside the decoded picture.
    std::vector<std::uint8_t>().swap(bytes);
    if (!read.image) {
        // Whatever the server sent (a page, a redirect's note), the user learns why no image came.
        WarnOpenFailure(url, read.error.isEmpty() ? lngx_string("ids_downloadnoimage") : read.error);
        return nullptr;
    }
    if (!read.notice.isEmpty())
        Inform(read.notice, url);
    NewPictureArgs args;
    args.measurements = std::move(read.measurements);
    TakeFirstPicture(*document, std::move(read.image), args);
    // Unlike OpenedFrom, this road does not call MarkOpenedFromFile, since there is no local file
    // behind the document.
    document->SetPath(url, MakeWindowTitle(url, true, false));
    AddRecentFile(url);
    return document;
}

// A web address is fetched and decoded before any window is made: a failed transfer leaves none.
ImageWindow* OpenUrlInNewWindow(const QString& url) {
    std::optional<std::vector<std::uint8_t>> bytes = FetchUrl(url);
    if (!bytes)
        return nullptr;
    std::unique_ptr<ImageDocument> document = ReadDownloadedDocument(url, std::move(*bytes));
    return document ? ShowDocument(document) : nullptr;
}

// True even when no window came: the null result is dropped because a failed read has already been
// reported.
bool OpenInNewWindow(const QString& target, bool serWindow) {
    OpenFileInNewWindow(target, serWindow);
    return true;
}

} // namespace

void OpenDocumentPath(const QString& path) {
    if (path.isEmpty() || !FileDialogParent())
        return;
    // Both callbacks below use this one list by reference, so they must not be kept after this
    // call. An index into the paths is also an index into the windows.
    const QList<QMdiSubWindow*> windows = ChildWindows();
    OpenPathHost open;
    open.openViewPaths = [&windows] {
        QStringList paths;
        for (QMdiSubWindow* w : windows) {
            // The view state may sit on the inner widget or on the subwindow itself. A window
            // without a view still adds an empty path to keep the indexes aligned: paths {"a", "",
            // "c"} make index 2 activate the third window.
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

std::unique_ptr<ImageDocument> ReadDocument(const QString& path, bool serWindow) {
    const bool astronomy = Astronomy();
    std::unique_ptr<ImageDocument> document = NewImageDocument(serWindow ? FrameKind::Ser : FrameKind::Image);
    // A SER window is not enough by itself: the reader chosen for the path must be SER too,
    // otherwise the file goes through the image reader below.
    if (serWindow && ChooseOpenReader(path, astronomy) == OpenReader::Ser)
        return ReadSerDocument(std::move(document), path);
    DocumentRead read = ReadImageFileInto(*document, path, astronomy);
    if (!read.image) {
        WarnOpenFailure(path, read.error);
        return nullptr;
    }
    if (!read.notice.isEmpty())
        Inform(read.notice, path);
    NewPictureArgs args;
    args.measurements = std::move(read.measurements);
    TakeFirstPicture(*document, std::move(read.image), args);
    // Must follow TakeFirstPicture, which is handed the measurements; before it the document could
    // not know a calibration brought by the layers.
    ExchangeCalibration(*document);
    return OpenedFrom(std::move(document), path);
}

void FollowReadDocument(ImageWindow& window) {
    if (!window.Document().Ser())
        return;
    // The connection goes with the window.
    QObject::connect(&window, &ImageWindow::playbackPositionChosen, &window,
                     [&window](int position) { StepSerFrame(window, -position); });
    ShowSerPosition(window);
}

ImageWindow* OpenFileInNewWindow(const QString& path, bool serWindow) {
    // Web addresses leave here, so serWindow has no effect on them and FollowReadDocument is not
    // needed: their documents are made with FrameKind::Image.
    if (IsUrl(path))
        return OpenUrlInNewWindow(path);
    std::unique_ptr<ImageDocument> document = ReadDocument(path, serWindow);
    ImageWindow* window = document ? ShowDocument(document) : nullptr;
    if (window)
        FollowReadDocument(*window);
    return window;
}
