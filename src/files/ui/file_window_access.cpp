/*
 * Answers the file commands' questions about the main window and the other subsystems by asking
 * the active module host on each call, keeping no pointer of its own. Without a host the lookups
 * give null, an empty list or a default value. Requests to open files go as messages to the main
 * window and are dropped when there is none.
 */
#include "files/ui/file_window_access.h"

#include "files/recent_file_list.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/module_host.h"

#include <QWidget>

#include <memory>

namespace {

// The message carries its own heap copy of the text, so the caller's string may be gone by the
// time the handler takes the payload.
void PostWithText(int message, const QString& text) {
    if (QWidget* main = FileDialogParent())
        PostScopeMessage(main, message, 0, 0, MakePayload(std::make_unique<QString>(text)));
}

} // namespace

QWidget* FileDialogParent() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Window().Widget() : nullptr;
}

QList<QMdiSubWindow*> ChildWindows() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Window().Children() : QList<QMdiSubWindow*>{};
}

QMdiSubWindow* ActiveChildWindow() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Window().ActiveChild() : nullptr;
}

void ActivateChildWindow(QMdiSubWindow* child) {
    if (ModuleHost* host = ActiveModuleHost())
        host->Window().ActivateChild(child);
}

bool VideoWindowExists() {
    ModuleHost* host = ActiveModuleHost();
    return host && host->VideoFrame().Get() != nullptr;
}

void QueueOpenPath(const QString& path) {
    PostWithText(msg::MSG_OPEN_PATH, path);
}

void QueueOpenVideo(const QString& path) {
    PostWithText(msg::MSG_OPEN_VIDEO, path);
}

void QueueSerPosition(std::int64_t index, std::int64_t count) {
    if (QWidget* main = FileDialogParent())
        PostScopeMessage(main, msg::MSG_SER_FRAME_INDEX, std::intptr_t(index), std::intptr_t(count));
}

StandingSaveAnswer CloseAllAnswer() {
    ModuleHost* host = ActiveModuleHost();
    // With no host nothing has been answered yet, so the fallback is Ask.
    return host ? host->Window().CloseAllAnswer() : StandingSaveAnswer::Ask;
}

UrlDownload DownloadUrl(const QString& url, QWidget* parent) {
    ModuleHost* host = ActiveModuleHost();
    UrlDownloader* downloader = host ? host->Find<UrlDownloader>() : nullptr;
    return downloader ? downloader->Download(url, parent) : UrlDownload{};
}

void AddRecentFile(const QString& path) {
    ModuleHost* host = ActiveModuleHost();
    // FilesModule offers the list in its main-window startup step and withdraws it in Stop; a path
    // added outside that span is not recorded.
    if (CRecentFileListEx* recent = host ? host->Find<CRecentFileListEx>() : nullptr)
        recent->Add(path);
}

LiveCameraFrames* LiveCameras() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<LiveCameraFrames>() : nullptr;
}
