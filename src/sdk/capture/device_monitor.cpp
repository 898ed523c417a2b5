#include "sdk/capture/device_monitor.h"

#include "platform/messages.h"

#include <QSocketNotifier>

#include <libudev.h>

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
    udev_device_unref(device);
    PostScopeMessage(mainWindow_, message_);
}
