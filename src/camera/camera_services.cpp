/*
 * Ties the shared camera list to the configured devices and gives the main window a device watcher
 * unless a direct child already is one.
 */
#include "camera/camera_services.h"

#include "config/app_identity.h"
#include "camera/camera_list.h"
#include "camera/device_change.h"

bool EnumerateCameras() {
    return Cameras().Enumerate(Identity().devices, true);
}

void WatchCaptureDevices(QObject* mainWindow) {
    if (mainWindow && !mainWindow->findChild<DeviceChangeWatcher*>(QString(), Qt::FindDirectChildrenOnly))
        new DeviceChangeWatcher(mainWindow); // owned by the main window
}
