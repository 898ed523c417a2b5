#include "main/smoke_report.h"

#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "platform/command_ids.h"
#include "sdk/capture/vcore.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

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
}

void AppendSmokeCameraLines(const QString& dir) {
    QFile f(QDir(dir).filePath(QStringLiteral("report.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    for (const QString& s : SmokeCameraRun().lines)
        f.write((s + u'\n').toUtf8());
}

void StartSmokeCameraRun(CMainFrame& frame) {
    SmokeCameraRun().requested = true;
    // The snapshot is an unsaved image: the run discards it at the close instead of asking.
    frame.setPromptSaveHook([] { return PromptSaveAnswer::No; });
    CScopeView::SetSaveModifiedPrompt([](CScopeView&) { return true; });
    QAction* entry = frame.menuBar()->findChild<QAction*>(QString::number(cmd::ID_CAMERA_FIRST));
    if (!entry) {
        SmokeCameraRun().done = true;
        return;
    }
    entry->trigger();
    auto* timer = new QTimer(&frame);
    QObject::connect(timer, &QTimer::timeout, &frame, [&frame, timer, tries = 0]() mutable {
        auto* live = qobject_cast<CScopeFrame*>(frame.currentVideoFrame());
        const bool ready = live && live->CaptureHandle() && vcore_frame_count(live->CaptureHandle()) >= 1;
        if (!ready && ++tries < 300)
            return;
        timer->deleteLater();
        SmokeCameraRun().done = true;
        if (!ready)
            return;
        SmokeCameraRun().lines << QStringLiteral("camera-window 1")
                               << QStringLiteral("camera-title %1").arg(live->windowTitle());
        if (QAction* capture = frame.action(cmd::ID_CAPTURE_IMAGE))
            capture->trigger();
        for (QMdiSubWindow* w : frame.mdiArea()->subWindowList()) {
            auto* image = qobject_cast<CScopeFrame*>(w);
            if (!image || image->Kind() != FrameKind::Image || !image->View()->Image())
                continue;
            const PackedDib& dib = *image->View()->Image();
            SmokeCameraRun().lines << QStringLiteral("snapshot %1x%2 %3 metadata %4")
                                          .arg(dib.header()->biWidth)
                                          .arg(dib.header()->biHeight)
                                          .arg(DistinctSamples(dib))
                                          .arg(image->View()->FrameMetadataBytes().size());
        }
        if (const QString dir = qEnvironmentVariable("SCOPE_SMOKE_DIR"); !dir.isEmpty())
            frame.grab().save(QDir(dir).filePath(QStringLiteral("camera.png")));
    });
    timer->start(100);
}
