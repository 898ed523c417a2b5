// The main window with the simulated camera's live window recording (F9): the status bar's
// recording text, and the watermark and the geometry and text markers over the live video.
#include "shots.h"

#include "camera/capture_library.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_recording.h"
#include "files/auto_names.h"
#include "image/packed_dib.h"
#include "main/scope_app.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "sdk/capture/marker_store.h"
#include "sdk/capture/vcore_overlay.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// A 24-bit badge: a white disc with a dark ring on blue, as a logo watermark would be.
PackedDib Badge() {
    // Squared distances from the centre (60, 60) choose the colour without a root: up to 1600 is
    // disc, above that and below 2304 is ring, the rest is ground. A pixel 45 to the right gives
    // 2025 and falls in the ring; one exactly 48 away is already ground.
    constexpr int kSize = 120;
    PackedDib image = PackedDib::Create(kSize, kSize, 24);
    for (int y = 0; y < kSize; ++y) {
        std::uint8_t* row = image.topRow(y);
        for (int x = 0; x < kSize; ++x) {
            const int dx = x - kSize / 2, dy = y - kSize / 2;
            const int r2 = dx * dx + dy * dy;
            const bool ring = r2 > 40 * 40 && r2 < 48 * 48;
            const bool disc = r2 <= 40 * 40;
            row[3 * x] = ring ? 40 : disc ? 255 : 200;
            row[3 * x + 1] = ring ? 40 : disc ? 255 : 90;
            row[3 * x + 2] = ring ? 40 : disc ? 255 : 20;
        }
    }
    return image;
}

} // namespace

bool ShootRecordingWindow(const QString& path) {
    ScopeAppCore core;
    if (!StartProgram(core))
        return false;
    CMainFrame& frame = ShowMainWindow(core, {1200, 860});
    QTemporaryDir records;
    // Set before recording starts, so the video goes to a temporary folder that is deleted when
    // this function returns.
    TheCaptureNaming().recordFolder = records.path();
    EnumerateCameras();
    QMdiSubWindow* window = OpenListedCamera(TheMainHost(), 0);
    // A camera that did not open leaves window null, and camera with it, so the test below fails
    // without waiting.
    CameraWindowController* camera = window ? CameraWindowController::Of(window) : nullptr;
    if (!camera || !WaitUntil([&] {
            // The capture is read afresh on each pass because it may still be null; at least three
            // frames must have arrived before the overlays are set.
            return camera->session().capture && vcore_frame_count(camera->session().capture) > 2;
        })) {
        std::fprintf(stderr, "screenshots: the simulated camera did not start\n");
        return false;
    }
    window->showMaximized();
    HVCORE capture = camera->session().capture;
    const PackedDib badge = Badge();
    // The watermark takes the badge by address; as a local of this function, the badge lives until
    // after CloseProgram.
    vcore_set_water(capture, VcoreWatermark{40, &badge});
    vcore_water_move(capture, 60, 60);
    vcore_water_rotate(capture, 15000);
    MarkerGeometry cross;
    cross.flags = MarkerFlag::Shown;
    cross.shape = MarkerShape::Ellipse;
    cross.width = cross.height = 300;
    int width = 0, height = 0;
    // The marker positions below derive from the video's real size, so they follow the camera's
    // resolution.
    vcore_video_size(capture, &width, &height);
    cross.x = width / 2, cross.y = height / 2;
    cross.colour = 0x0000FF00;
    cross.lineWidth = 6;
    marker_set_markergeo(0, cross);
    MarkerText label;
    label.flags = MarkerFlag::Shown;
    label.x = 40, label.y = height - 160;
    label.pointSize = 48;
    // strncpy pads a shorter text with zeros up to its bound; a text that filled the bound would
    // depend on the last byte being zero already.
    std::strncpy(label.text, "Sample 17 / slide B", sizeof label.text - 1);
    marker_set_markertxt(0, label);
    // Both messages are posted, so they are handled when the event loop next runs, after both
    // markers are stored.
    PostScopeMessage(&frame, msg::MSG_OVERLAY_CHANGED, 1, 0);
    PostScopeMessage(&frame, msg::MSG_OVERLAY_CHANGED, 2, 0);
    // Record asks where the video goes before it starts: the shot takes what the dialog offers.
    QTimer::singleShot(800, [] {
        // Fires inside the modal dialog's own event loop, which is why the timer is armed before
        // the command runs. With no modal dialog up at that moment, nothing is accepted.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            std::printf("accepted \"%s\"\n", qPrintable(dialog->windowTitle()));
            dialog->accept();
        }
    });
    frame.RunCommand(cmd::ID_RECORD);
    // Gives the recording time to run, so that the status text refreshed next has some progress to
    // report; the shorter wait after it lets the window repaint before the grab.
    WaitUntil([] { return false; }, 2500);
    camera->recording().UpdateRecordingStatus();
    WaitUntil([] { return false; }, 400);
    const bool written = frame.grab().save(path);
    if (!written)
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    frame.RunCommand(cmd::ID_RECORD);
    // Reached whether or not the picture was saved, and while the temporary record folder still
    // exists.
    CloseProgram(core);
    return written;
}
