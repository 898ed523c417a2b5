// Placing the watermark on live video and a long exposure's progress: the simulated microscope
// camera opened from the Camera menu with a watermark set, then the Camera menu with the watermark's
// placement commands, the Rotate To or Move To dialog the menu opens, or the main window with the
// exposure pane's progress bar part-way through a 4-second exposure.
#include "shots.h"

#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_exposure.h"
#include "image/packed_dib.h"
#include "main/scope_app.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "sdk/camera/native_camera.h"
#include "sdk/capture/vcore_overlay.h"
#include "view/ui/scope_frame.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {

// A 24-bit square with a dark frame, so that its turn shows.
PackedDib Tile() {
    constexpr int kSize = 160;
    PackedDib image = PackedDib::Create(kSize, kSize, 24);
    for (int y = 0; y < kSize; ++y) {
        std::uint8_t* row = image.topRow(y);
        for (int x = 0; x < kSize; ++x) {
            const bool edge = x < 12 || y < 12 || x >= kSize - 12 || y >= kSize - 12;
            row[3 * x] = edge ? 30 : 230;
            row[3 * x + 1] = edge ? 30 : 200;
            row[3 * x + 2] = edge ? 30 : 60;
        }
    }
    return image;
}

bool Save(QWidget& widget, const QString& path) {
    const bool written = widget.grab().save(path);
    if (!written)
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    return written;
}

// Runs the menu command and saves the modal dialog it opens, then cancels it.
bool ShootCommandDialog(CMainFrame& frame, unsigned command, const QString& path) {
    bool written = false;
    QTimer::singleShot(300, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            written = Save(*dialog, path);
            QMetaObject::invokeMethod(dialog, "reject");
        }
    });
    frame.RefreshCommandStates();
    if (QAction* action = frame.action(command); action && action->isEnabled())
        action->trigger();
    if (!written)
        std::fprintf(stderr, "screenshots: command %u opened no dialog\n", command);
    return written;
}

bool ShootCameraMenu(CMainFrame& frame, const QString& path) {
    auto* menu = frame.menuBar()->findChild<QMenu*>(QStringLiteral("mnu_camera"));
    if (!menu)
        return false;
    frame.RefreshCommandStates();
    menu->popup(frame.mapToGlobal(QPoint(120, 40)));
    WaitUntil([] { return false; }, 300);
    const bool written = Save(*menu, path);
    menu->hide();
    return written;
}

} // namespace

bool ShootWatermarkPlace(const QString& what, const QString& path) {
    ScopeAppCore core;
    if (!StartProgram(core))
        return false;
    CMainFrame& frame = ShowMainWindow(core, {1200, 860});
    frame.RunCommand(cmd::ID_CAMERA_FIRST); // Camera > Simulated Microscope Camera
    CameraWindowController* camera = nullptr;
    if (!WaitUntil([&] {
            camera = CameraWindowController::Current();
            return camera && camera->session().capture && vcore_frame_count(camera->session().capture) >= 3;
        })) {
        std::fprintf(stderr, "screenshots: no live camera window\n");
        return false;
    }
    camera->subWindow()->showMaximized();
    HVCORE capture = camera->session().capture;
    const PackedDib tile = Tile();
    vcore_set_water(capture, VcoreWatermark{30, &tile});
    vcore_water_move(capture, 80, 60);
    vcore_water_rotate(capture, 20000);
    WaitUntil([] { return false; }, 300);
    bool written = false;
    if (what == u"watermark-menu") {
        written = ShootCameraMenu(frame, path);
    } else if (what == u"watermark-rotate-dialog") {
        written = ShootCommandDialog(frame, cmd::ID_WATERMARK_ROTATE_TO, path);
    } else if (what == u"watermark-move-dialog") {
        written = ShootCommandDialog(frame, cmd::ID_WATERMARK_MOVE_TO, path);
    } else {
        // As the exposure group sets a long exposure: the camera takes it, the pane follows it, and
        // each delivered frame starts the next exposure's clock.
        NativeCameraInterface* native = camera->session().camera;
        if (!native) {
            std::fprintf(stderr, "screenshots: the camera has no native interface\n");
            return false;
        }
        native->exposure().PutAutoExposure(0);
        native->exposure().PutExposureTime(4'000'000);
        camera->exposure().BeginExposureProgress(4'000'000);
        const std::uint64_t before = vcore_frame_count(capture);
        WaitUntil([&] { return vcore_frame_count(capture) > before; }, 6000);
        WaitUntil([] { return false; }, 2500);
        camera->exposure().UpdateExposureProgress();
        WaitUntil([] { return false; }, 200);
        written = Save(frame, path);
    }
    CloseProgram(core);
    return written;
}
