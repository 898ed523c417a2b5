#include "main/file_commands.h"

#include "files/ui/file_command_host.h"
#include "files/ui/file_commands.h"
#include "files/ui/file_drops.h"
#include "main/scope_app.h"
#include "mainframe/close_windows.h"
#include "mainframe/download.h"
#include "mainframe/download_dialog.h"
#include "mainframe/main_messages.h"
#include "mainframe/mainframe.h"
#include "mainframe/open_image.h"
#include "mainframe/status_bar.h"
#include "platform/messages.h"
#include "sdk/capture/vcore.h"

#include <QMdiArea>
#include <QPointer>

namespace {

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
    download.complete = transfer->result == kDownloadOk;
    download.bytes.swap(transfer->buffer);
    return download;
}

// The resource id (icon and title) of the still-image and SER windows.
constexpr int kImageWindowResource = 130;

void PostWithText(CMainFrame* main, int message, const QString& text) {
    if (main)
        PostScopeMessage(main, message, 0, 0, MakePayload(std::make_unique<QString>(text)));
}

} // namespace

void InstallFileCommands() {
    InstallFileRoads();
}

void ConnectFileCommands(CMainFrame& frame) {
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
    host.postCommand = [](QObject* window, unsigned command) {
        PostScopeMessage(window, msg::MSG_COMMAND, std::intptr_t(command), 0);
    };
    host.showSerPosition = [main](std::int64_t index, std::int64_t count) {
        if (main)
            PostScopeMessage(main, msg::MSG_SER_FRAME_INDEX, std::intptr_t(index), std::intptr_t(count));
    };
    host.standingSaveAnswer = &StandingAnswer;
    host.download = &Download;
    host.captureFormat = [main] { return main ? main->GetCaptureFormat() : int(kCaptureRGB24); };
    host.recentFiles = &RecentFiles;
    SetFileCommandHost(std::move(host));
    RegisterFileDropTargets(&frame, frame.statusBarEx());
}
