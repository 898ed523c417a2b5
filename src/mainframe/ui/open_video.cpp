/*
 * Opens a video in a child window of the main frame, from a picked file or an address, with at
 * most one camera or video window at a time. RunOpenVideo asks for the file and posts
 * MSG_OPEN_VIDEO; HandleVideoMessage passes that to OnOpenVideo, which makes the window and posts
 * the source to it. The main frame's current video frame is the shared state: CanOpenVideo tests
 * it before the dialog, when the message arrives and after a download, because it can change in
 * between.
 */
#include "mainframe/ui/open_video.h"
#include "view/source_failure_report.h"

#include "config/app_identity.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/video_address.h"
#include "platform/messages.h"
#include "sdk/lngx/lngx.h"
#include "view/live_source_windows.h"

#include <QAction>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>

namespace {

constexpr int kPlaybackResource = 119;
constexpr int kStreamResource = 407; // a live window watching a stream address

const char* const kVideoPatterns[] = {"*.wmv", "*.asf",  "*.avi",  "*.mp4",  "*.m4v", "*.3gp",
                                      "*.3g2", "*.3gp2", "*.3gpp", "*.mov",  "*.mkv", "*.flv",
                                      "*.rm",  "*.rmvb", "*.264",  "*.h264", "*.265", "*.h265"};

bool IsSerName(const QString& path) {
    return path.endsWith(QStringLiteral(".ser"), Qt::CaseInsensitive);
}

} // namespace

OpenVideoDialogs& TheOpenVideoDialogs() {
    static OpenVideoDialogs dialogs;
    return dialogs;
}

QString VideoPatternList(bool astronomy) {
    QStringList patterns;
    if (astronomy)
        patterns << QStringLiteral("*.ser");
    for (const char* p : kVideoPatterns)
        patterns << QString::fromLatin1(p);
    return patterns.join(u';');
}

QString OpenVideoFilter(bool astronomy) {
    // One arg() call fills the three places together, so a percent sign and digit inside a
    // translated caption is not taken for a place marker.
    return QStringLiteral("%1|%2|%3 (*.*)|*.*||")
        .arg(lngx_string("ids_videofiles"), VideoPatternList(astronomy), lngx_string("ids_allfiles"));
}

// Turns bar-separated pairs of caption and patterns into Qt's form. "Videos|*.avi;*.mp4|All files
// (*.*)|*.*||" splits into six parts; the pairs at 0 and 2 give "Videos (*.avi *.mp4);;All files
// (*)", and the empty part at 4 ends the loop. A last part without a partner is skipped.
QString FileDialogFilter(const QString& barFilter) {
    const QStringList parts = barFilter.split(u'|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break; // the closing "||"
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        if (patterns == QStringLiteral("*.*"))
            patterns = QStringLiteral("*");
        // "All files (*.*)" already names its patterns.
        QString text = parts[i];
        text.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)$")));
        entries << QStringLiteral("%1 (%2)").arg(text, patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

bool CanOpenVideo(const CMainFrame& main) {
    return main.currentVideoFrame() == nullptr;
}

void RunOpenVideo(CMainFrame& main) {
    if (!CanOpenVideo(main))
        return;
    const bool astronomy = Identity().astronomyMode;
    const QString filter = FileDialogFilter(OpenVideoFilter(astronomy));
    const auto& choose = TheOpenVideoDialogs().chooseFile;
    const QString name = choose ? choose(&main, filter) : QFileDialog::getOpenFileName(&main, {}, {}, filter);
    if (name.isEmpty())
        return;
    if (astronomy && IsSerName(name)) {
        PostOpenPath(name); // a SER file opens as an image window does
        return;
    }
    PostScopeMessage(&main, MSG_OPEN_VIDEO, 0, 0, MakePayload(std::make_unique<QString>(name)));
}

namespace {

// Uses the first outlet present: the `warn` hook, then the registered SourceFailureReport, then a
// message box.
void WarnAboutVideo(CMainFrame& main, const QString& text) {
    if (const auto& warn = TheOpenVideoDialogs().warn) {
        warn(text);
        return;
    }
    // The camera session, when there is one, reports a failed source as it reports its own.
    if (SourceFailureReport* report = TheMainHost().Find<SourceFailureReport>()) {
        report->ShowSourceFailure(text);
        return;
    }
    QMessageBox::warning(&main, QString(), text);
}

// A new live video window, made the current video frame, is handed the source in `message`
// (the session there opens it, away from this thread).
void OpenLiveWindow(CMainFrame& main, int resource, int message, std::intptr_t lParam,
                    std::unique_ptr<QString> source) {
    QMdiSubWindow* frame = main.CreateChildFrame(ChildFrameClass::VideoFrame, resource);
    if (!frame)
        return;
    // Set before the source is posted, so a second request handled meanwhile finds CanOpenVideo
    // false.
    main.setCurrentVideoFrame(frame);
    if (LiveSourceWindows* windows = TheMainHost().Find<LiveSourceWindows>())
        windows->ReadyForSource(frame);
    PostScopeMessage(frame, message, 0, lParam, MakePayload(std::move(source)));
}

// Takes `text` as a path, or as an address when `isUrl` is set. An address is tried as a local
// file, then as a live stream, then as a web download. A file found either way replaces the
// address in `text`, so one playback route below serves them all.
void OnOpenVideo(CMainFrame& main, std::unique_ptr<QString> text, bool isUrl) {
    if (!text || !CanOpenVideo(main))
        return; // at most one camera or video window: the request is dropped
    if (isUrl) {
        std::optional<QString> file = LocalVideoPathOfAddress(*text);
        if (!file && IsLiveStreamAddress(*text)) {
            OpenLiveWindow(main, kStreamResource, msg::MSG_OPEN_FILE_OR_URL, 1, std::move(text));
            return;
        }
        if (!file && IsWebVideoAddress(*text)) {
            QString failure;
            file = DownloadVideoFile(*text, &main, &failure);
            if (!file && !failure.isEmpty())
                WarnAboutVideo(main, failure);
            if (!file || !CanOpenVideo(main))
                return; // failed, cancelled, or another video window came up meanwhile
        } else if (!file) {
            // Neither a file nor a stream this program can watch: refused before any window is made.
            WarnAboutVideo(main, lngx_string("ids_urlnotplayable").arg(*text));
            return;
        }
        *text = *file;
    }
    QMdiSubWindow* frame = main.CreateChildFrame(ChildFrameClass::PlaybackFrame, kPlaybackResource);
    if (!frame)
        return;
    main.setCurrentVideoFrame(frame);
    PostScopeMessage(frame, msg::MSG_OPEN_FILE_OR_URL, 0, 0, MakePayload(std::move(text)));
}

void OnVideoStartFailed(CMainFrame& main, std::unique_ptr<QString> name, std::intptr_t code) {
    if (QMdiSubWindow* video = main.currentVideoFrame()) {
        // The close is queued and may run after the window has gone, so it goes through a
        // QPointer, which then reads null. A message box runs its own event loop, in which the
        // queued close can already take place.
        QPointer<QMdiSubWindow> target(video);
        QMetaObject::invokeMethod(
            video,
            [target] {
                if (target)
                    target->close();
            },
            Qt::QueuedConnection);
    }
    // The cast keeps the low 32 bits: a code of -1 arrives as 0xFFFFFFFF.
    WarnAboutVideo(main, VideoStartFailureText(std::uint32_t(code), name ? *name : QString()));
}

} // namespace

bool HandleVideoMessage(CMainFrame& main, ScopeMessageEvent& message) {
    switch (message.message()) {
    case MSG_OPEN_VIDEO:
        // An lParam of 1 marks the text as an address; RunOpenVideo posts 0 for a path.
        OnOpenVideo(main, message.takePayload<QString>(), message.lParam() == 1);
        return true;
    case MSG_VIDEO_START_FAILED:
        OnVideoStartFailed(main, message.takePayload<QString>(), message.lParam());
        return true;
    default:
        return false;
    }
}

// Refreshes the command whenever a menu holding it is about to open. The menus are looked up once,
// here, so the action must already be in them when this is called.
void InstallOpenVideo(CMainFrame& main) {
    QAction* open = main.action(kOpenVideoCommand);
    if (!open)
        return;
    CMainFrame* target = &main;
    for (QObject* holder : open->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder))
            QObject::connect(menu, &QMenu::aboutToShow, open,
                             [open, target] { open->setEnabled(CanOpenVideo(*target)); });
}
