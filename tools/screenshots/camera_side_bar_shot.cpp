// The camera side bar with one of the simulated cameras handed over and its exposure group open.
#include "shots.h"

#include "camera/camera_list.h"
#include "camera/camera_session.h"
#include "camera/side_bar_groups.h"
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/side_bar_group.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "sdk/camera/bridge_chip.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/capture/vcore_device.h"
#include "sdk/lngx/lngx.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The chip flags the camera session hands over for the device.
int ChipFlagsOfDevice(HVCORE h, const CameraDeviceInfo& device) {
    DeviceStartArgs args;
    // Unpacks the row's chip value into the start arguments, whose fbs, sam and nxpLevel fields
    // the flags are worked out from.
    TakeDeviceChip(args, vcore_device_chip(device));
    int level = 0;
    std::optional<int> nxpLevel;
    // The level is asked for only when nxpLevel in the arguments is set. A negative answer leaves
    // the optional empty, which ChipFlagsOf can tell apart from a level that was read as 0.
    if (args.nxpLevel && vcore_get_nxp(h, NxpProperty::VariantLevel, &level) >= 0)
        nxpLevel = level;
    return ChipFlagsOf(args.fbs, args.sam, args.nxpLevel, nxpLevel);
}

} // namespace

bool ShootCameraSideBar(const QString& deviceId, const QString& path) {
    QTemporaryDir dir;
    SetAppProfile(std::make_unique<Profile>(dir.path() + QStringLiteral("/shot.conf")));
    LoadProgramTranslation();
    SetFurtherSimulatedCamerasListed(true);
    vcore_init({});
    Cameras().Enumerate({}, false, &vcore_enum_device);
    // Points at a row of the camera list, not at a copy, so the list must not be enumerated again
    // before ChipFlagsOfDevice has read it below. Without a break, the last row with a matching
    // identifier would win.
    const CameraDeviceInfo* device = nullptr;
    for (const CameraDeviceInfo& row : Cameras().rows())
        if (row.id == deviceId)
            device = &row;
    if (!device) {
        std::fprintf(stderr, "screenshots: no simulated camera %s\n", qPrintable(deviceId));
        return false;
    }
    HVCORE h = vcore_device(nullptr, nullptr, *device);
    if (!h || vcore_start(h, nullptr, 0, 0, 0, 0, vcore_device_chip(*device)) < 0) {
        std::fprintf(stderr, "screenshots: %s did not start\n", qPrintable(deviceId));
        return false;
    }
    CameraPaneSideBar bar;
    std::unique_ptr<QWidget> content(CreateCameraPaneContent(nullptr));
    CameraHandOver handOver;
    handOver.capture = h;
    handOver.sourceKind = device->kind;
    // Only a USB camera is asked for its control interface. The other kinds hand over a null
    // camera, and the model below is then null too.
    handOver.camera = device->kind == int(CameraSourceKind::UsbCamera) ? vcore_get_interface(h) : nullptr;
    handOver.network = vcore_get_network_camera(h);
    handOver.model = handOver.camera ? &handOver.camera->model() : nullptr;
    handOver.chipFlags = ChipFlagsOfDevice(h, *device);
    // The pane content already exists here, and the groups are opened only after the hand-over.
    bar.SetCamera(handOver);
    for (SideBarGroupBox* group : CameraPaneView()->Groups())
        if (group->groupId() == int(SidebarGroup::ExposureGain) ||
            group->groupId() == int(SidebarGroup::VideoFormat))
            group->SetCollapsed(false);
    content->resize(440, 900);
    content->show();
    // Three frames or five seconds, whichever comes first. The result is not looked at, so a
    // camera that delivers nothing is still drawn.
    WaitUntil([&] { return vcore_frame_count(h) >= 3; }, 5000);
    const bool written = content->grab().save(path);
    // The order matters: the widgets go first, then the empty hand-over makes the side bar let go
    // of the camera, and only then is the capture handle stopped.
    content.reset();
    bar.SetCamera({});
    vcore_stop(h);
    vcore_fini();
    if (!written)
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    return written;
}
