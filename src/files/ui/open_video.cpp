/*
 * Takes a video file or address from the user to a new video window. The commands only ask and
 * post MSG_OPEN_VIDEO to the main window; OnOpenVideo later chooses between a live window, a
 * download and a playback window, and posts the source on to the new frame. The host's VideoFrame
 * slot is the shared state: a set frame blocks further requests. Since time passes between asking
 * and opening, the slot is tested again at each stage. Start failures come back as a message that
 * closes the frame and warns.
 */
#include "files/ui/open_video.h"

#include "config/app_identity.h"
#include "document/live_source_windows.h"
#include "document/source_failure_report.h"
#include "files/ui/open_url_dlg.h"
#include "files/ui/video_address.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

#include <QFileDialog>
#include <QMdiSubWindow>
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

void PostWithText(ModuleHost& host, int message, std::intptr_t lParam, const QString& text) {
    // Without a main widget the request is dropped. The text travels as an owned payload, because
    // the caller's string may be gone when the message is handled.
    if (QWidget* main = host.Window().Widget())
        PostScopeMessage(main, message, 0, lParam, MakePayload(std::make_unique<QString>(text)));
}

} // namespace

OpenVideoDialogs& TheOpenVideoDialogs() {
    // Both functions start out empty, and an empty one means the real dialog or report is used.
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
    // The three-argument arg replaces all markers in one pass, so a percent sign in a translated
    // text is not taken for a marker.
    return QStringLiteral("%1|%2|%3 (*.*)|*.*||")
        .arg(lngx_string("ids_videofiles"), VideoPatternList(astronomy), lngx_string("ids_allfiles"));
}

QString FileDialogFilter(const QString& barFilter) {
    const QStringList parts = barFilter.split(u'|');
    QStringList entries;
    // Parts come in pairs of text and patterns. "Video|*.avi;*.mp4|All (*.*)|*.*||" splits into
    // six parts; the third pair starts empty and ends the loop, giving "Video (*.avi *.mp4);;All
    // (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break; // the closing "||"
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // "*" also matches names without a dot, which "*.*" does not.
        if (patterns == QStringLiteral("*.*"))
            patterns = QStringLiteral("*");
        // "All files (*.*)" already names its patterns.
        QString text = parts[i];
        text.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)$")));
        entries << QStringLiteral("%1 (%2)").arg(text, patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

bool CanOpenVideo(ModuleHost& host) {
    return host.VideoFrame().Get() == nullptr;
}

namespace {

void RunOpenVideo(ModuleHost& host) {
    // The command's enabled state uses the same test; repeating it here covers a call that arrives
    // while a video window exists.
    if (!CanOpenVideo(host))
        return;
    QWidget* main = host.Window().Widget();
    const bool astronomy = Identity().astronomyMode;
    const QString filter = FileDialogFilter(OpenVideoFilter(astronomy));
    const auto& choose = TheOpenVideoDialogs().chooseFile;
    const QString name = choose ? choose(main, filter) : QFileDialog::getOpenFileName(main, {}, {}, filter);
    if (name.isEmpty())
        return;
    // Only astronomy mode diverts SER files; elsewhere such a name goes on as an ordinary video
    // request.
    if (astronomy && IsSerName(name)) {
        PostWithText(host, msg::MSG_OPEN_PATH, 0, name); // a SER file opens as an image window does
        return;
    }
    PostWithText(host, MSG_OPEN_VIDEO, 0, name);
}

// Open URL: the address goes the way of a video request from an address.
void RunOpenUrl(ModuleHost& host) {
    COpenurlDlg dialog(host.Window().Widget());
    if (dialog.exec() != QDialog::Accepted || dialog.address().isEmpty())
        return;
    // The lParam of 1 marks the text as an address; RunOpenVideo sends 0 for a file path.
    PostWithText(host, MSG_OPEN_VIDEO, 1, dialog.address());
}

void WarnAboutVideo(ModuleHost& host, const QString& text) {
    // The first available channel wins: a replaced warn function, then the host's failure report,
    // then a message box.
    if (const auto& warn = TheOpenVideoDialogs().warn) {
        warn(text);
        return;
    }
    // The camera session, when there is one, reports a failed source as it reports its own.
    if (SourceFailureReport* report = host.Find<SourceFailureReport>()) {
        report->ShowSourceFailure(text);
        return;
    }
    QMessageBox::warning(host.Window().Widget(), QString(), text);
}

// A new live video window, made the current video frame, is handed the source in `message`
// (the session there opens it, away from this thread).
void OpenLiveWindow(ModuleHost& host, int resource, int message, std::intptr_t lParam,
                    std::unique_ptr<QString> source) {
    QMdiSubWindow* frame = host.Window().CreateChildFrame(ChildFrameClass::VideoFrame, resource);
    if (!frame)
        return;
    // The slot is filled before the source is posted, so further requests are refused while this
    // one is still opening.
    host.VideoFrame().Set(frame);
    if (LiveSourceWindows* windows = host.Find<LiveSourceWindows>())
        windows->ReadyForSource(frame);
    // Posted, not sent: the frame handles it after this function has returned. Ownership of the
    // text moves into the payload.
    PostScopeMessage(frame, message, 0, lParam, MakePayload(std::move(source)));
}

void OnOpenVideo(ModuleHost& host, std::unique_ptr<QString> text, bool isUrl) {
    if (!text || !CanOpenVideo(host))
        return; // at most one camera or video window: the request is dropped
    if (isUrl) {
        // The order decides: an address that names a local file is played as one, then a live
        // stream is watched, and only then is a web address downloaded. An address that passes
        // both the stream and the web test is watched live.
        std::optional<QString> file = LocalVideoPathOfAddress(*text);
        if (!file && IsLiveStreamAddress(*text)) {
            OpenLiveWindow(host, kStreamResource, msg::MSG_OPEN_FILE_OR_URL, 1, std::move(text));
            return;
        }
        if (!file && IsWebVideoAddress(*text)) {
            // No file together with an empty failure text ends the request without a warning.
            QString failure;
            file = DownloadVideoFile(*text, host.Window().Widget(), &failure);
            if (!file && !failure.isEmpty())
                WarnAboutVideo(host, failure);
            if (!file || !CanOpenVideo(host))
                return; // failed, cancelled, or another video window came up meanwhile
        } else if (!file) {
            // Neither a file nor a stream this program can watch: refused before any window is made.
            WarnAboutVideo(host, lngx_string("ids_urlnotplayable").arg(*text));
            return;
        }
        *text = *file;
    }
    // Plain files, local addresses and finished downloads all meet here, with the text now holding
    // a file path.
    QMdiSubWindow* frame = host.Window().CreateChildFrame(ChildFrameClass::PlaybackFrame, kPlaybackResource);
    if (!frame)
        return;
    host.VideoFrame().Set(frame);
    PostScopeMessage(frame, msg::MSG_OPEN_FILE_OR_URL, 0, 0, MakePayload(std::move(text)));
}

void OnVideoStartFailed(ModuleHost& host, const VideoStartFailure& failure, std::intptr_t code) {
    if (QMdiSubWindow* video = host.VideoFrame().Get()) {
        // The close is queued so that the frame is not torn down inside this handler. The guarded
        // pointer covers a window that has gone by the time the call runs.
        QPointer<QMdiSubWindow> target(video);
        QMetaObject::invokeMethod(
            video,
            [target] {
                if (target)
                    target->close();
            },
            Qt::QueuedConnection);
    }
    // The warning may be a modal box. Its event loop can run the queued close, so the failed
    // window may disappear while the text is still showing.
    WarnAboutVideo(host, VideoStartFailureText(std::uint32_t(code), failure.sourceName, failure.detail));
}

} // namespace

void RegisterOpenVideo(ModuleHost& host) {
    // The lambdas keep a reference to the host, so the host must outlive its commands and
    // handlers.
    host.AddCommand({kOpenVideoCommand, [&host] { RunOpenVideo(host); },
                     [&host] {
                         return CommandState{CanOpenVideo(host), false, {}};
                     }});
    // This command has no state function. It can run while a video window exists, and OnOpenVideo
    // then drops the request.
    host.AddCommand({cmd::ID_OPEN_URL, [&host] { RunOpenUrl(host); }, {}});
    host.SetMessageHandler(MSG_OPEN_VIDEO, [&host](ScopeMessageEvent& message) {
        OnOpenVideo(host, message.takePayload<QString>(), message.lParam() == 1);
    });
    host.SetMessageHandler(MSG_VIDEO_START_FAILED, [&host](ScopeMessageEvent& message) {
        // A camera window also says what its source received; other senders give the name alone.
        VideoStartFailure failure;
        // The fuller payload is tried first, then the bare name. If neither is there, the failure
        // is still reported, with empty details and the code from lParam.
        if (auto told = message.takePayload<VideoStartFailure>())
            failure = *told;
        else if (auto name = message.takePayload<QString>())
            failure.sourceName = *name;
        OnVideoStartFailed(host, failure, message.lParam());
    });
}
