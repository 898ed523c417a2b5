#include "main/smoke_report.h"

#include "document/image_window.h"
#include "document/save_modified_prompt.h"
#include "main/shipped_data.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "platform/command_ids.h"
#include "view/ui/scope_frame.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

// Distinct grey values over a grid of samples of a 24-bit image: a camera picture has many.
int DistinctSamples(const PackedDib& image) {
    if (image.empty() || image.bitCount() != 24)
        return 0;
    std::set<int> values;
    const int w = image.header()->biWidth, h = std::abs(image.header()->biHeight);
    for (int y = 0; y < h; y += std::max(1, h / 16))
        for (int x = 0; x < w; x += std::max(1, w / 16)) {
            const std::uint8_t* p = image.topRow(y) + x * 3;
            values.insert((p[0] + p[1] + p[2]) / 3);
        }
    return static_cast<int>(values.size());
}

} // namespace

SmokeCamera& SmokeCameraRun() {
    static SmokeCamera run;
    return run;
}

void WriteSmokeReport(CMainFrame& frame, const QString& dir) {
    QDir().mkpath(dir);
    frame.grab().save(QDir(dir).filePath(QStringLiteral("mainwindow.png")));
    QFile f(QDir(dir).filePath(QStringLiteral("report.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    auto line = [&f](const QString& s) { f.write((s + u'\n').toUtf8()); };
    line(QStringLiteral("title %1").arg(frame.windowTitle()));
    line(QStringLiteral("visible %1").arg(frame.isVisible() ? 1 : 0));
    line(QStringLiteral("size %1x%2").arg(frame.width()).arg(frame.height()));
    for (QAction* top : frame.menuBar()->actions())
        line(QStringLiteral("menu %1 %2")
                 .arg(top->menu() ? top->menu()->actions().size() : 0)
                 .arg(top->text()));
    line(QStringLiteral("toolbar %1").arg(frame.mainToolBar()->actions().size()));
    for (QDockWidget* dock : frame.findChildren<QDockWidget*>())
        line(QStringLiteral("pane %1 %2 %3")
                 .arg(dock->objectName())
                 .arg(dock->isHidden() ? 0 : 1)
                 .arg(dock->windowTitle()));
    CMFCStatusBarMoreClick* bar = frame.statusBarEx();
    for (int i = 0; i < bar->PaneCount(); ++i)
        line(QStringLiteral("statuspane %1 %2").arg(bar->PaneId(i)).arg(bar->PaneText(i)));
    line(QStringLiteral("hotkeys %1 %2")
             .arg(frame.hotKeyActive(0) ? 1 : 0)
             .arg(frame.hotKeyActive(1) ? 1 : 0));
    line(QStringLiteral("mdi-tabbed %1").arg(frame.mdiArea()->viewMode() == QMdiArea::TabbedView ? 1 : 0));
    // The windows open before any camera (the command line's files), with whether each shows a picture.
    ImageWindows* windows = FindImageWindows();
    for (QMdiSubWindow* w : frame.services().Children()) {
        ImageWindow* image = windows ? windows->Of(w) : nullptr;
        const bool shown = image && image->Document().Image();
        line(QStringLiteral("window %1 %2").arg(shown ? 1 : 0).arg(w->windowTitle()));
    }
    line(QStringLiteral("startup-ms %1").arg(SmokeCameraRun().startupMs));
    // Where this configuration finds each shipped file: both must find all of them.
    for (const ShippedFile& file : FindShippedFiles())
        line(QStringLiteral("data %1 %2")
                 .arg(file.what, file.path.isEmpty() ? QStringLiteral("missing") : file.path));
}

void AppendSmokeCameraLines(const QString& dir) {
    QFile f(QDir(dir).filePath(QStringLiteral("report.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    for (const QString& s : SmokeCameraRun().lines)
        f.write((s + u'\n').toUtf8());
}

namespace {

// Milliseconds since the process started, from the kernel's record of its start (in clock ticks
// since boot) and the time since boot.
qint64 ProcessAgeMs() {
    QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray statText = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces; the start time is
    // the 22nd field of the line, the 20th after the name.
    const QList<QByteArray> fields = statText.mid(statText.lastIndexOf(')') + 2).split(' ');
    const QList<QByteArray> up = uptime.readAll().split(' ');
    if (fields.size() < 20 || up.isEmpty())
        return -1;
    const double startS = fields[19].toDouble() / double(sysconf(_SC_CLK_TCK));
    return qint64((up[0].toDouble() - startS) * 1000);
}

// How many frames the live window's source delivered; 0 without a window or a source.
std::uint64_t FramesDelivered(const ImageWindow* live) {
    return SourceOrNone(live ? live->Live() : nullptr).FrameCount();
}

// The snapshot of the first camera's live window: its picture and the metadata it carries.
void ReportSnapshot(CMainFrame& frame) {
    if (QAction* capture = frame.action(cmd::ID_CAPTURE_IMAGE))
        capture->trigger();
    ImageWindows* windows = FindImageWindows();
    for (QMdiSubWindow* w : frame.services().Children()) {
        ImageWindow* image = windows ? windows->Of(w) : nullptr;
        if (!image || image->Kind() != FrameKind::Image || !image->Document().Image())
            continue;
        const PackedDib& dib = *image->Document().Image();
        SmokeCameraRun().lines << QStringLiteral("snapshot %1x%2 %3 metadata %4")
                                      .arg(dib.header()->biWidth)
                                      .arg(dib.header()->biHeight)
                                      .arg(DistinctSamples(dib))
                                      .arg(image->Document().FrameMetadataBytes().size());
    }
    if (const QString dir = qEnvironmentVariable("SCOPE_SMOKE_DIR"); !dir.isEmpty())
        frame.grab().save(QDir(dir).filePath(QStringLiteral("camera.png")));
}

// Opens every simulated camera of the Camera menu in turn: the time to its first frame, then the
// frames that arrive over a second (longer when fewer than two came).
class CameraTour : public QObject {
public:
    explicit CameraTour(CMainFrame& frame) : QObject(&frame), frame_(frame) {}
    void Start() {
        if (!OpenEntry(0)) {
            SmokeCameraRun().done = true;
            deleteLater();
            return;
        }
        timer_.start();
        startTimer(50);
    }

protected:
    void timerEvent(QTimerEvent*) override {
        ImageWindows* windows = FindImageWindows();
        ImageWindow* live = windows ? windows->Of(frame_.currentVideoFrame()) : nullptr;
        const std::uint64_t frames = FramesDelivered(live);
        switch (phase_) {
        case Phase::Opening:
            if (frames >= 1) {
                SmokeCameraRun().lines
                    << QStringLiteral("camera-first-frame %1 %2 ms").arg(entry_).arg(timer_.elapsed());
                if (entry_ == 0) {
                    SmokeCameraRun().lines << QStringLiteral("camera-window 1")
                                           << QStringLiteral("camera-title %1").arg(live->Title());
                    ReportSnapshot(frame_);
                }
                countFrom_ = FramesDelivered(live);
                Next(Phase::Counting);
            } else if (timer_.elapsed() > 30000) {
                Finish();
            }
            break;
        case Phase::Counting:
            // A second, or longer on a busy machine until two more frames have come (at most ten).
            if (timer_.elapsed() >= 1000 && (frames >= countFrom_ + 2 || timer_.elapsed() >= 10000)) {
                SmokeCameraRun().lines << QStringLiteral("camera-frames %1 %2 in %3 ms")
                                              .arg(entry_)
                                              .arg(frames - countFrom_)
                                              .arg(timer_.elapsed());
                if (live)
                    live->CloseWithoutPrompt();
                Next(Phase::Closing);
            }
            break;
        case Phase::Closing:
            if (!live) {
                if (OpenEntry(entry_ + 1))
                    Next(Phase::Opening);
                else
                    Finish();
            } else if (timer_.elapsed() > 10000) {
                Finish();
            }
            break;
        }
    }

private:
    enum class Phase { Opening, Counting, Closing };
    bool OpenEntry(int index) {
        QAction* entry = frame_.menuBar()->findChild<QAction*>(QString::number(cmd::ID_CAMERA_FIRST + index));
        if (!entry || !entry->text().contains(QStringLiteral("Simulated")))
            return false;
        entry_ = index;
        entry->trigger();
        return true;
    }
    void Next(Phase phase) {
        phase_ = phase;
        timer_.restart();
    }
    void Finish() {
        SmokeCameraRun().done = true;
        deleteLater();
    }

    CMainFrame& frame_;
    Phase phase_ = Phase::Opening;
    QElapsedTimer timer_;
    int entry_ = 0;
    std::uint64_t countFrom_ = 0;
};

} // namespace

void NoteMainWindowShown() {
    SmokeCameraRun().startupMs = ProcessAgeMs();
}

void StartSmokeCameraRun(CMainFrame& frame) {
    SmokeCameraRun().requested = true;
    // The snapshot is an unsaved image: the run discards it at the close instead of asking.
    frame.setPromptSaveHook([] { return PromptSaveAnswer::No; });
    SaveModifiedPrompt::Install([](ImageDocument&) { return true; });
    (new CameraTour(frame))->Start();
}
