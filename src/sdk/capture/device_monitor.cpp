/*
 * Listens to udev for video4linux events and passes each on as a posted message. The constructor
 * opens the monitor and ties its descriptor to a socket notifier, so OnReadable runs from Qt's
 * event loop and takes one device per call. If a step of the setup fails, no notifier is made and
 * active() stays false.
 */
#include "sdk/capture/device_monitor.h"

#include "platform/messages.h"

#include <QSocketNotifier>

#include <libudev.h>

#include <string>

DeviceMonitor::DeviceMonitor(QObject* mainWindow, int deviceChangeMessage)
    : mainWindow_(mainWindow), message_(deviceChangeMessage) {
    udev_ = udev_new();
    if (!udev_)
        return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "video4linux", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

DeviceMonitor::~DeviceMonitor() {
    // Goes first, because it watches a descriptor that belongs to the monitor.
    notifier_.reset();
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
}

void DeviceMonitor::OnReadable() {
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (!device)
        return;
    // The notice carries what happened, as the system's device-change events do: arrival, removal
    // complete, or another change of the device nodes.
    const char* action = udev_device_get_action(device);
    // Copied before the unref, since the action's text belongs to the device.
    const std::string what = action ? action : "";
    udev_device_unref(device);
    const std::intptr_t event = what == "add" ? 0x8000 : what == "remove" ? 0x8004 : 7;
    PostScopeMessage(mainWindow_, message_, event);
}
