// The capture library's own device dialogs (properties, format) on the simulated video device.
#include "shots.h"

#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/capture/ui/device_dialogs.h"
#include "sdk/lngx/lngx.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

bool ShootDeviceDialog(int index, const QString& path) {
    QTemporaryDir dir;
    SetAppProfile(std::make_unique<Profile>(dir.path() + QStringLiteral("/shot.conf")));
    LoadProgramTranslation();
    SetFurtherSimulatedCamerasListed(true);
    vcore_init({});
    // The device is described here by identifier, name and kind, without enumerating the camera
    // list and searching it.
    HVCORE h = vcore_device(nullptr, nullptr,
                            {QStringLiteral("sim:uvc"), QStringLiteral("Simulated UVC Camera"),
                             int(CameraSourceKind::VideoDevice)});
    if (!h || vcore_start(h, nullptr, 0, 0, 0, 0, 0) < 0) {
        std::fprintf(stderr, "screenshots: the simulated video device did not start\n");
        return false;
    }
    // The index comes from the command line through toInt, so text that is not a number arrives as
    // 0. A null result means there is no such dialog for this device, and the capture is stopped
    // before leaving.
    std::unique_ptr<QDialog> dialog = MakeVcoreDialog(h, index, nullptr);
    if (!dialog) {
        std::fprintf(stderr, "screenshots: the device offers no dialog %d\n", index);
        vcore_stop(h);
        return false;
    }
    dialog->show();
    WaitUntil([&] { return dialog->isVisible(); }, 2000);
    // The condition never holds, so this simply runs the event loop for 300 ms.
    WaitUntil([] { return false; }, 300); // let the style finish painting
    const bool written = dialog->grab().save(path);
    // The dialog was made on the capture handle, so it is destroyed before that handle is stopped.
    dialog.reset();
    vcore_stop(h);
    vcore_fini();
    SetFurtherSimulatedCamerasListed(false);
    if (!written)
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    return written;
}
