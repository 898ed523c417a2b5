#pragma once
// Watches the kernel's video4linux devices come and go (libudev) and posts a device-change notice
// to its receiver, with the event as wParam: 0x8000 arrival, 0x8004 removal, 7 another change.

#include <QObject>

#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

class DeviceMonitor : public QObject {
public:
    DeviceMonitor(QObject* mainWindow, int deviceChangeMessage);
    ~DeviceMonitor() override;
    // False when udev is not available (no notifications then; the list is still read at start).
    bool active() const { return notifier_ != nullptr; }

private:
    void OnReadable();

    QObject* mainWindow_;
    int message_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};
