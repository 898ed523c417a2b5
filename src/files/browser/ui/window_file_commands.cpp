/*
 * Ties four commands to the file behind the active window. Each command is registered with an
 * action and a state callback, and both look up the active window afresh when they run, so no path
 * is remembered between them. A playback window's video file comes before an image document's
 * path. Browsing the containing folder is the exception: its action reads the document's path
 * alone, and its state is off while a video file is found.
 */
#include "files/browser/ui/window_file_commands.h"

#include "document/active_document.h"
#include "document/image_document.h"
#include "document/playback_files.h"
#include "files/browser/ui/browser_context.h"
#include "files/browser/ui/file_properties.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/pane_ids.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QUrl>

// A bare name such as "Image1" has no slash, so it can be copied and has properties but both
// folder commands stay off. A web address does contain slashes, which is why isUrl has to rule it
// out separately.
WindowFileState WindowFileStateOf(const QString& path, bool isUrl) {
    WindowFileState s;
    s.copyPath = !path.isEmpty();
    s.properties = !path.isEmpty();
    s.browseFolder = s.openFolder = !path.isEmpty() && !isUrl && path.contains(QLatin1Char('/'));
    return s;
}

WindowFileState VideoFileStateOf(const QString& path) {
    WindowFileState s;
    s.copyPath = s.properties = s.openFolder = !path.isEmpty();
    return s;
}

namespace {

// Null when the host has no ActiveDocument; the callers turn that into an empty path or a state
// with every command off.
const ImageDocument* ActiveFileDocument(ModuleHost& host) {
    ActiveDocument* active = host.Find<ActiveDocument>();
    return active ? active->Document() : nullptr;
}

// The video file of the active window when it is a playback window of a file.
QString ActiveVideoFilePath(ModuleHost& host) {
    const PlaybackFiles* playback = host.Find<PlaybackFiles>();
    return playback ? playback->VideoFileOf(host.Window().ActiveChild()) : QString();
}

// Asks for the video first, in the same order as ActivePath, so the enabled state describes the
// file the action will then use. Changing the order in one place means changing it in the other.
WindowFileState ActiveState(ModuleHost& host) {
    if (const QString video = ActiveVideoFilePath(host); !video.isEmpty())
        return VideoFileStateOf(video);
    const ImageDocument* document = ActiveFileDocument(host);
    return document ? WindowFileStateOf(document->Path(), document->IsUrl()) : WindowFileState{};
}

// The active image window's own path (Browse Containing Folder looks at nothing else).
QString ActiveDocumentPath(ModuleHost& host) {
    const ImageDocument* document = ActiveFileDocument(host);
    return document ? document->Path() : QString();
}

QString ActivePath(ModuleHost& host) {
    const QString video = ActiveVideoFilePath(host);
    return video.isEmpty() ? ActiveDocumentPath(host) : video;
}

CommandState Enabled(bool on) {
    return CommandState{on, false, {}};
}

} // namespace

// Without a main window the pane message is skipped, but the folder is still selected and the
// browser shown.
void ShowFolderInBrowser(ModuleHost& host, BrowserContext& context, const QString& folder) {
    if (QWidget* main = host.Window().Widget())
        PostScopeMessage(main, msg::MSG_SHOW_PANE, pane::Folders, 0);
    context.SelectFolder(folder);
    context.ShowBrowser();
}

// The callbacks keep references to host and context, so both must outlive the registered commands.
void RegisterWindowFileCommands(ModuleHost& host, BrowserContext& context) {
    host.AddCommand({cmd::ID_COPY_FULL_PATH,
                     [&host] { QGuiApplication::clipboard()->setText(ActivePath(host)); },
                     [&host] { return Enabled(ActiveState(host).copyPath); }});
    host.AddCommand({cmd::ID_BROWSE_CONTAINING_FOLDER,
                     [&host, &context] {
                         // For "/data/run/a.tif" this passes "/data/run".
                         ShowFolderInBrowser(host, context,
                                             QFileInfo(ActiveDocumentPath(host)).absolutePath());
                     },
                     [&host] { return Enabled(ActiveState(host).browseFolder); }});
    host.AddCommand({cmd::ID_OPEN_CONTAINING_FOLDER,
                     [&host] {
                         QDesktopServices::openUrl(
                             QUrl::fromLocalFile(QFileInfo(ActivePath(host)).absolutePath()));
                     },
                     [&host] { return Enabled(ActiveState(host).openFolder); }});
    host.AddCommand({cmd::ID_FILE_PROPERTIES,
                     [&host] { ShowFileProperties(ActivePath(host), host.Window().Widget()); },
                     [&host] { return Enabled(ActiveState(host).properties); }});
}
