/*
 * Supplies the file commands with what they need from the main window, the camera and the
 * downloader. ConnectFileCommands fills a FileCommandHost with callbacks and hands it over, so the
 * commands reach windows and cameras through that table alone. Callbacks for live documents go
 * from the document to its view, from there to the frame, and then to the camera controller; a
 * missing link yields false or null instead of a failure. Requests to open a path or a video are
 * sent to the main window as messages that carry their own copy of the text.
 */
#include "main/file_commands.h"

#include "camera/camera_side_bar.h"
#include "camera/frame_grab.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/still_request.h"
#include "files/live_save.h"
#include "files/ui/file_command_host.h"
#include "files/ui/file_commands.h"
#include "files/ui/file_drops.h"
#include "main/scope_app.h"
#include "mainframe/close_windows.h"
#include "mainframe/download.h"
#include "mainframe/ui/download_dialog.h"
#include "platform/main_messages.h"
#include "mainframe/ui/mainframe.h"
#include "view/ui/open_image.h"
#include "mainframe/ui/status_bar.h"
#include "platform/messages.h"
#include "sdk/capture/vcore.h"
#include "view/live_geometry.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiArea>
#include <QPointer>

namespace {

// Folds the prompt's answers into four: the single and the "to all" forms count alike, and a value
// not listed means that the user is asked.
StandingSaveAnswer StandingAnswer() {
    switch (CurrentPromptSaveAnswer()) {
    case PromptSaveAnswer::Yes:
    case PromptSaveAnswer::YesToAll:
        return StandingSaveAnswer::Save;
    case PromptSaveAnswer::No:
    case PromptSaveAnswer::NoToAll:
        return StandingSaveAnswer::Discard;
    case PromptSaveAnswer::Cancel:
        return StandingSaveAnswer::Cancel;
    default:
        return StandingSaveAnswer::Ask;
    }
}

UrlDownload Download(const QString& url, QWidget* parent) {
    const std::shared_ptr<DownloadTransfer> transfer = RunUrlDownload(url, parent);
    UrlDownload download;
    download.failure = DownloadFailureText(*transfer);
    download.bytes = transfer->buffer.Take();
    // Tested after the bytes are taken over, since emptiness counts as well: a transfer that ended
    // well but brought no data is not complete.
    download.complete = transfer->result == kDownloadOk && !download.bytes.empty();
    return download;
}

// The resource id (icon and title) of the still-image and SER windows.
constexpr int kImageWindowResource = 130;

void PostWithText(CMainFrame* main, int message, const QString& text) {
    // The message gets its own copy of the text, so the caller's string may go away. With the main
    // window gone the request is dropped silently.
    if (main)
        PostScopeMessage(main, message, 0, 0, MakePayload(std::make_unique<QString>(text)));
}

} // namespace

// A document's window, for the camera side of a live window.
static CScopeFrame* WindowOf(const ImageDocument& document) {
    // The cast gives null for a document with no window or with one of another kind, and callers
    // pass that on or test it.
    auto* view = qobject_cast<CScopeView*>(document.Window());
    return view ? view->Frame() : nullptr;
}

// The file commands reach live windows' cameras only through these.
static void ConnectLiveCameraWindows(FileCommandHost& host) {
    host.canGrabLiveFrame = [](ImageDocument& document) {
        CameraWindowController* camera = CameraWindowController::Of(WindowOf(document));
        return camera && camera->CanGrabFrame();
    };
    host.liveFrameSource = [](ImageDocument& document, LiveFrameSource* source) {
        CameraWindowController* camera = CameraWindowController::Of(WindowOf(document));
        if (!camera)
            return false;
        source->captureFormat = SideBarCaptureFormat();
        // The callback keeps a bare pointer to the controller, so the source may be used only
        // while that camera window lives. The capture session is looked up at each grab, not when
        // the source is filled.
        source->grab = [camera](bool still, int format, FrameMetadata* metadata) {
            return GrabFrame(camera->session().capture, still, format, metadata, camera->SourceInfo());
        };
        source->calibration = [](bool) {
            // A calibration that is zero or negative is reported as 0.0, so the receiver has one
            // value to test for.
            return LiveGeometry().calibration > 0 ? LiveGeometry().calibration : 0.0;
        };
        return true;
    };
    host.currentCameraDocument = []() -> ImageDocument* {
        CameraWindowController* camera = CameraWindowController::Current();
        // A controller may have a frame without a view yet, so both steps are checked before the
        // document's address is taken.
        CScopeView* view = camera ? camera->frame()->View() : nullptr;
        return view ? &view->Document() : nullptr;
    };
    host.needsCameraStill = [](const ImageDocument& document) {
        const CScopeFrame* frame = WindowOf(document);
        return frame && NeedsCameraStill(*frame);
    };
    host.requestCameraStill = [](ImageDocument& document, int target) {
        CScopeFrame* frame = WindowOf(document);
        return frame && RequestStillImage(*frame, target);
    };
}

void InstallFileCommands() {
    InstallFileRoads();
}

void ConnectFileCommands(CMainFrame& frame) {
    // The callbacks outlive this call, so they hold a QPointer, which turns null when the window
    // is destroyed; a plain reference would dangle. Each callback therefore copes with a null main
    // window.
    const QPointer<CMainFrame> main(&frame);
    FileCommandHost host;
    host.mainWindow = [main]() -> QWidget* { return main.data(); };
    host.windowArea = [main]() -> QMdiArea* { return main ? main->mdiArea() : nullptr; };
    host.createImageWindow = [main](bool ser) -> QMdiSubWindow* {
        const ChildFrameClass kind = ser ? ChildFrameClass::SerFrame : ChildFrameClass::ImageFrame;
        return main ? main->CreateChildFrame(kind, kImageWindowResource) : nullptr;
    };
    host.openImageWindow = [](PackedDib& picture) {
        return OpenImageWindow(picture, AttachImageArgs{}) != nullptr;
    };
    host.videoWindowExists = [main] { return main && main->currentVideoFrame() != nullptr; };
    host.postOpenPath = [main](const QString& path) { PostWithText(main, msg::MSG_OPEN_PATH, path); };
    host.postOpenVideo = [main](const QString& path) { PostWithText(main, msg::MSG_OPEN_VIDEO, path); };
    // Unlike the two above, this one is given its receiver by the caller, so a command can go to a
    // window other than the main one.
    host.postCommand = [](QObject* window, unsigned command) {
        PostScopeMessage(window, msg::MSG_COMMAND, std::intptr_t(command), 0);
    };
    host.showSerPosition = [main](std::int64_t index, std::int64_t count) {
        if (main)
            PostScopeMessage(main, msg::MSG_SER_FRAME_INDEX, std::intptr_t(index), std::intptr_t(count));
    };
    host.standingSaveAnswer = &StandingAnswer;
    host.download = &Download;
    host.captureFormat = [] { return SideBarCaptureFormat(); };
    host.recentFiles = &RecentFiles;
    ConnectLiveCameraWindows(host);
    // The host is moved away here: callbacks have to be set before this line, as later changes to
    // the local object would not reach the file commands.
    SetFileCommandHost(std::move(host));
    RegisterFileDropTargets(&frame, frame.statusBarEx());
}
