#pragma once
// Re-enumeration after device changes. Every device notice asks for one more enumeration from each
// of its timers: a change or a removal from the timers 1164, 1165 and 1166 (300, 600 and 1200 ms),
// an arrival from timer 1168 (500 ms). A burst of notices is so answered by repeated enumerations
// at growing delays, which catches devices that take a while to settle.

#include "platform/message_ids.h"

#include <QObject>

#include <array>
#include <map>
#include <memory>
#include <vector>

class DeviceMonitor;
class QTimer;

namespace DeviceEvent {
constexpr unsigned NodesChanged = 7;
constexpr unsigned Arrival = 0x8000;
constexpr unsigned RemovalComplete = 0x8004;
} // namespace DeviceEvent

class DeviceChangeTimers {
public:
    struct Start {
        int id = 0;
        int periodMs = 0;
    };
    static constexpr int kFirstTimer = 1164;
    static constexpr int kLastTimer = 1168;

    // The timers to start now (those whose counter has just become 1).
    std::vector<Start> OnDeviceEvent(unsigned event);
    // One enumeration is due; true when the timer is to stop.
    bool OnTimer(int id);
    int counter(int id) const;

private:
    std::array<int, kLastTimer - kFirstTimer + 1> counters_{};
};

// The main window's side: udev notices in, enumeration requests (MSG_DEVICE_CHANGED) out.
class DeviceChangeWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int kNoticeMessage =
        msg::MSG_DEVICE_NOTICE; // the device-change notice, event code as wParam
    explicit DeviceChangeWatcher(QObject* mainWindow);
    ~DeviceChangeWatcher() override;

    void OnDeviceEvent(unsigned event);
    bool listening() const;

protected:
    bool event(QEvent* event) override;

private:
    void OnTimer(int id);

    QObject* mainWindow_;
    DeviceChangeTimers timers_;
    std::map<int, QTimer*> running_;
    std::unique_ptr<DeviceMonitor> monitor_;
};
