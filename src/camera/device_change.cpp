/*
 * Turns device notices into delayed requests for enumeration. DeviceChangeTimers does only the
 * counting: a notice raises the counters of its timers and a tick lowers one. DeviceChangeWatcher
 * owns the real QTimers, starts those the counting names and posts a request to the main window on
 * each tick.
 */
#include "camera/device_change.h"

#include "platform/main_messages.h"
#include "platform/messages.h"
#include "sdk/capture/device_monitor.h"

#include <QTimer>

std::vector<DeviceChangeTimers::Start> DeviceChangeTimers::OnDeviceEvent(unsigned event) {
    std::vector<Start> timers;
    if (event == DeviceEvent::NodesChanged || event == DeviceEvent::RemovalComplete)
        timers = {{1164, 300}, {1165, 600}, {1166, 1200}};
    else if (event == DeviceEvent::Arrival)
        timers = {{1168, 500}};
    std::vector<Start> toStart;
    for (const Start& t : timers)
        if (++counters_[std::size_t(t.id - kFirstTimer)] == 1)
            toStart.push_back(t);
    return toStart;
}

bool DeviceChangeTimers::OnTimer(int id) {
    if (id < kFirstTimer || id > kLastTimer)
        return true;
    int& c = counters_[std::size_t(id - kFirstTimer)];
    if (--c <= 0) {
        c = 0;
        return true;
    }
    return false;
}

int DeviceChangeTimers::counter(int id) const {
    return id < kFirstTimer || id > kLastTimer ? 0 : counters_[std::size_t(id - kFirstTimer)];
}

DeviceChangeWatcher::DeviceChangeWatcher(QObject* mainWindow)
    : QObject(mainWindow), mainWindow_(mainWindow),
      monitor_(std::make_unique<DeviceMonitor>(this, kNoticeMessage)) {}

DeviceChangeWatcher::~DeviceChangeWatcher() = default;

bool DeviceChangeWatcher::listening() const {
    return monitor_ && monitor_->active();
}

bool DeviceChangeWatcher::event(QEvent* e) {
    if (e->type() != ScopeMessageEvent::EventType())
        return QObject::event(e);
    auto* m = static_cast<ScopeMessageEvent*>(e);
    if (m->message() == kNoticeMessage)
        OnDeviceEvent(unsigned(m->wParam()));
    return true;
}

void DeviceChangeWatcher::OnDeviceEvent(unsigned event) {
    for (const DeviceChangeTimers::Start& start : timers_.OnDeviceEvent(event)) {
        QTimer*& timer = running_[start.id];
        // A timer is made on first use and kept in the map, so its timeout is connected once and
        // each tick posts one request.
        if (!timer) {
            timer = new QTimer(this);
            const int id = start.id;
            connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
        }
        timer->start(start.periodMs);
    }
}

void DeviceChangeWatcher::OnTimer(int id) {
    PostScopeMessage(mainWindow_, msg::MSG_DEVICE_CHANGED);
    if (timers_.OnTimer(id))
        if (QTimer* t = running_[id])
            t->stop();
}
