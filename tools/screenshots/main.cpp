// screenshots: draws one window into a picture file so that its look can be checked by eye.
//   screenshots image-window OUT.png
//   screenshots playback-window OUT.png
//   screenshots camera-areas OUT.png
//   screenshots recording-window OUT.png
//   screenshots device-dialog:N OUT.png (the capture library's device dialog N on the simulated video
//   device: 0 properties, 1 format)
//   screenshots main-window[:STYLE] OUT.png (also windows-dialog, customize-dialog, colour-popup,
//   options-tree); astronomy-main-window OUT.png (the same in the astronomy configuration)
//   screenshots watermark-menu|watermark-rotate-dialog|watermark-move-dialog|exposure-progress OUT.png
//   screenshots camera-side-bar:DEVICE OUT.png (DEVICE a simulated camera's identifier, e.g. sim:uvc)
//   screenshots time-lapse-dialog|sequence-options OUT.png
//   screenshots profile-window|histogram-dialog|histogram-pane|surface-MODE OUT.png (MODE quads,
//   lines, triangles, false-colour, lit or axes)
//   screenshots measure-panes|scale-bar-length OUT.png (the Properties pane showing a selected
//   composite object; the length dialog of Measure > Scale Bar on a calibrated picture)
//   screenshots processing-dialog|counting-dialog OUT.png (the dialog of Brightness/Contrast
//   or Segmentation & Count > RGB Histogram over a colour picture)
//   screenshots capture-window|edf-dialog|folder-browser OUT.png (a captured still beside the live
//   window; Composite > EDF over three focus slices; File > Browse on a folder of pictures)
// Run it under an X server for the real style and fonts, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb build/bin/screenshots image-window
//   shot.png
// The settings it writes go to a temporary folder, never the user's own.
#include "shots.h"

#include "platform/paths.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/lngx_missing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void LoadProgramTranslation() {
    lngx_init(FindProgramData(QStringLiteral("lang")), QString());
}

QStringList RawKeysLookedUp() {
    static const QRegularExpression textKey(QStringLiteral(R"(^(ids|mnu)_)"));
    return lngx_missing_keys().filter(textKey);
}

int main(int argc, char** argv) {
    // The image window's grid setting is the only one written; it goes to a folder of its own.
    QTemporaryDir settings;
    if (!settings.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ScopeScreenshots"));
    QApplication::setApplicationName(QStringLiteral("scope-screenshots"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: screenshots image-window|playback-window OUT.png\n");
        return 2;
    }
    LoadProgramTranslation();
    bool written = false;
    if (args[1] == QStringLiteral("image-window"))
        written = ShootImageWindow(args[2]);
    else if (args[1] == QStringLiteral("playback-window"))
        written = ShootPlaybackWindow(args[2]);
    else if (args[1].startsWith(u"camera-side-bar:"))
        written = ShootCameraSideBar(args[1].mid(int(qstrlen("camera-side-bar:"))), args[2]);
    else if (args[1] == QStringLiteral("camera-areas"))
        written = ShootCameraAreas(args[2]);
    else if (args[1] == QStringLiteral("recording-window"))
        written = ShootRecordingWindow(args[2]);
    else if (args[1].startsWith(u"watermark-") || args[1] == u"exposure-progress")
        written = ShootWatermarkPlace(args[1], args[2]);
    else if (args[1] == u"time-lapse-dialog" || args[1] == u"sequence-options")
        written = ShootNamingDialog(args[1], args[2]);
    else if (args[1].startsWith(u"surface-") || args[1] == u"profile-window" ||
             args[1] == u"histogram-dialog" || args[1] == u"histogram-pane")
        written = ShootPlots(args[1], args[2]);
    else if (args[1] == u"measure-panes" || args[1] == u"scale-bar-length")
        written = ShootMeasurePanes(args[1], args[2]);
    else if (args[1] == u"processing-dialog" || args[1] == u"counting-dialog")
        written = ShootCommandDialog(args[1], args[2]);
    else if (args[1] == u"capture-window" || args[1] == u"edf-dialog" || args[1] == u"folder-browser")
        written = ShootWorkflow(args[1], args[2]);
    else if (args[1].startsWith(u"device-dialog:"))
        written = ShootDeviceDialog(args[1].mid(int(qstrlen("device-dialog:"))).toInt(), args[2]);
    else if (args[1] == u"astronomy-main-window") {
        UseAstronomyConfiguration();
        written = ShootMainWindow(QStringLiteral("main-window"), 0, args[2]);
    } else if (const QStringList parts = args[1].split(u':');
               parts[0] == u"main-window" || parts[0] == u"windows-dialog" ||
               parts[0] == u"customize-dialog" || parts[0] == u"colour-popup" ||
               parts[0].startsWith(u"options-tree"))
        written = ShootMainWindow(parts[0], parts.size() > 1 ? parts[1].toInt() : 0, args[2]);
    else
        std::fprintf(stderr, "screenshots: no window called %s\n", qPrintable(args[1]));
    // A picture for the manual shows the program's words: one drawn while a text came back as its
    // key is no picture of the program, so it is not kept.
    if (const QStringList raw = RawKeysLookedUp(); written && !raw.isEmpty()) {
        std::fprintf(stderr, "screenshots: %s drew text keys without a translation: %s\n",
                     qPrintable(args[1]), qPrintable(raw.join(u", ")));
        QFile::remove(args[2]);
        written = false;
    }
    return written ? 0 : 1;
}
