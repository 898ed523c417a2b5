// The windows of three daily tasks as the program shows them: a still captured from the simulated
// microscope camera in a tab beside its live window ("capture-window"), the focus-stacking dialog over three
// pictures focused at different depths ("edf-dialog"), and the folder browser showing a folder of
// pictures ("folder-browser").
#include "shots.h"

#include "camera/ui/camera_window.h"
#include "files/browser/browse_model.h"
#include "files/browser/ui/browse_view.h"
#include "files/browser/ui/browser_context.h"
#include "files/browser/ui/folders_pane.h"
#include "image/packed_dib.h"
#include "main/scope_app.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "sdk/capture/vcore.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>

namespace {

// Round cells of several colours on a warm ground, like stained tissue; seed varies the look.
cv::Mat Specimen(int width, int height, int seed) {
    // Matrix sizes go rows first, so height comes before width. Colours are in blue, green, red
    // order, which makes this ground 235 red, 215 green and 200 blue.
    cv::Mat image(height, width, CV_8UC3, cv::Scalar(200, 215, 235));
    // Every random value below comes from this one generator, so the look depends on the seed
    // alone. Seed 3, for example, starts it at 3 * 7919 + 17 = 23774.
    cv::RNG rng(std::uint64_t(seed) * 7919u + 17u);
    for (int i = 0; i < 70; ++i) {
        const cv::Point centre(rng.uniform(0, width), rng.uniform(0, height));
        const int radius = rng.uniform(8, 34);
        const cv::Scalar colour(rng.uniform(90, 200), rng.uniform(40, 120), rng.uniform(110, 210));
        cv::circle(image, centre, radius, colour, cv::FILLED, cv::LINE_AA);
        // The darker core is drawn after its cell, or the cell would cover it. The upper bound of
        // uniform is exclusive, so radii run from 8 to 33 and cores from 2 to 11 pixels.
        cv::circle(image, centre, radius / 3, colour * 0.45, cv::FILLED, cv::LINE_AA);
    }
    return image;
}

// Expects three 8-bit channels per pixel. Copying row by row through ptr and topRow means that
// neither side has to keep its rows packed one after another.
PackedDib DibOf(const cv::Mat& bgr) {
    PackedDib dib = PackedDib::Create(bgr.cols, bgr.rows, 24);
    for (int y = 0; y < bgr.rows; ++y)
        std::copy_n(bgr.ptr<std::uint8_t>(y), std::size_t(bgr.cols) * 3, dib.topRow(y));
    return dib;
}

// One focus slice: sharp in its third of the picture, blurred the more the farther from it.
PackedDib FocusSlice(const cv::Mat& sharp, int slice) {
    // The clone leaves the caller's picture untouched, because ShootEdfDialog cuts all three
    // slices from the same sharp one.
    cv::Mat out = sharp.clone();
    const int band = sharp.cols / 3;
    for (int b = 0; b < 3; ++b) {
        // The distance counts bands from the sharp one. For slice 0 the bands get 0, 1 and 2, so
        // the first stays as it is and the others are blurred with sigma 3 and 6.
        const int distance = std::abs(b - slice);
        if (distance == 0)
            continue;
        // The last band also takes the columns left over by the division: at 640 wide, two bands
        // of 213 and one of 214.
        const cv::Rect part(b * band, 0, b == 2 ? sharp.cols - 2 * band : band, sharp.rows);
        cv::Mat blurred;
        // The whole picture is blurred and the band cut out afterwards, so pixels at a band's edge
        // mix with their real neighbours and not with an artificial border. The empty kernel size
        // lets OpenCV derive it from sigma.
        cv::GaussianBlur(sharp, blurred, {0, 0}, 3.0 * distance);
        blurred(part).copyTo(out(part));
    }
    return DibOf(out);
}

bool SaveShot(QWidget& widget, const QString& path) {
    WaitUntil([] { return false; }, 500); // layouts and paints settle
    if (widget.grab().save(path))
        return true;
    std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    return false;
}

bool ShootCapture(CMainFrame& frame, const QString& path) {
    frame.RunCommand(cmd::ID_CAMERA_FIRST); // Camera > Simulated Microscope Camera
    // The polling lambda stores the controller here, so the pointer is still at hand after the
    // wait. Three frames are awaited so that the live window has a picture to show and to capture.
    CameraWindowController* camera = nullptr;
    WaitUntil([&] {
        camera = CameraWindowController::Current();
        return camera && camera->session().capture && vcore_frame_count(camera->session().capture) >= 3;
    });
    if (!camera) {
        std::fprintf(stderr, "screenshots: no live camera window\n");
        return false;
    }
    // Counted before the command, since the live view may already be among the windows. Only
    // growth beyond this number shows that the still has opened.
    const qsizetype before = frame.mdiArea()->subWindowList().size();
    frame.RunCommand(cmd::ID_CAPTURE_IMAGE);
    if (!WaitUntil([&] { return frame.mdiArea()->subWindowList().size() > before; })) {
        std::fprintf(stderr, "screenshots: Capture Image opened no window\n");
        return false;
    }
    return SaveShot(frame, path);
}

bool ShootEdfDialog(CMainFrame& frame, const QString& path) {
    const cv::Mat sharp = Specimen(640, 480, 3);
    // Each message carries its own picture, owned by the payload. Posting does not open the
    // windows at once, hence the wait for three of them below.
    for (int slice = 0; slice < 3; ++slice)
        PostScopeMessage(&frame, msg::MSG_OPEN_DIB, 0, 0,
                         MakePayload(std::make_unique<PackedDib>(FocusSlice(sharp, slice))));
    WaitUntil([&] { return frame.mdiArea()->subWindowList().size() >= 3; }, 5000);
    bool written = false;
    // The dialog is modal: it is drawn and closed from inside its own event loop.
    QTimer::singleShot(1000, [&written, &path] {
        // The cast gives null both when no modal window is up and when it is not a dialog. In
        // either case written stays false.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // The pictures chosen, as a user does first.
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text().remove(u'&') == lngx_string("ids_edfaddall").remove(u'&') &&
                    button->isEnabled())
                    button->click();
            written = SaveShot(*dialog, path);
            // Closing comes after the shot. It ends the dialog's event loop, which lets the
            // RunCommand call below return.
            dialog->reject();
        }
    });
    // This call blocks while the dialog is open, so the timer has to be armed before it.
    frame.RunCommand(cmd::ID_COMPOSITE_EDF);
    if (!written)
        std::fprintf(stderr, "screenshots: Composite > EDF showed no dialog\n");
    return written;
}

// The pictures live in a temporary folder that is deleted when this function returns, which is
// after the shot has been saved.
bool ShootFolderBrowser(CMainFrame& frame, const QString& path) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Specimens");
    if (!dir.isValid() || !QDir().mkpath(folder))
        return false;
    ImageFileInfo info{};
    info.FormatId = -1;
    for (int i = 0; i < 9; ++i) {
        // The number is padded to two digits, giving slide-01.png to slide-09.png. The loop index
        // is also the seed, so the nine pictures differ.
        const QString name = folder + QStringLiteral("/slide-%1.png").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (!Fotrix_Save(name.toStdString(), DibOf(Specimen(480, 360, i)), &info)) {
            std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(name));
            return false;
        }
    }
    frame.RunCommand(cmd::ID_FILE_BROWSE);
    auto* view = frame.findChild<BrowseView*>();
    auto* pane = frame.findChild<FoldersPane*>();
    if (!view || !pane) {
        std::fprintf(stderr, "screenshots: File > Browse showed no browser\n");
        return false;
    }
    pane->SelectFolder(folder);
    // The condition never holds, so this is a plain pause between choosing the folder and asking
    // the model about its thumbnails.
    WaitUntil([] { return false; }, 300);
    if (!view->Context().Model()->WaitAllLoaded(20000)) {
        std::fprintf(stderr, "screenshots: the browser's thumbnails did not come\n");
        return false;
    }
    view->SelectOnly({1});
    return SaveShot(frame, path);
}

} // namespace

// Runs one shot in a program started just for it. An unknown name still starts and closes the
// program, then returns false.
bool ShootWorkflow(const QString& what, const QString& path) {
    ScopeAppCore core;
    if (!StartProgram(core))
        return false;
    CMainFrame& frame = ShowMainWindow(core, {1200, 800});
    bool written = false;
    if (what == u"capture-window")
        written = ShootCapture(frame, path);
    else if (what == u"edf-dialog")
        written = ShootEdfDialog(frame, path);
    else if (what == u"folder-browser")
        written = ShootFolderBrowser(frame, path);
    // The result is kept in written instead of being returned from the branches, so the program is
    // closed after a failed shot too. The frame must not be used past this point.
    CloseProgram(core);
    return written;
}
