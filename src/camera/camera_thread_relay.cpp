/*
 * Counts each piece of work, then queues it to one never-deleted object, whose thread's event loop
 * runs it later.
 */
#include "camera/camera_thread_relay.h"

#include <QCoreApplication>

CameraThreadRelay::CameraThreadRelay() {
    // Queued work runs in the receiver's thread, so the relay moves to the application's,
    // whichever thread created it.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

CameraThreadRelay& CameraThreadRelay::Instance() {
    static CameraThreadRelay* relay = new CameraThreadRelay; // outlives every camera thread
    return *relay;
}

std::uint64_t CameraThreadRelay::posted() const {
    return posted_.load(std::memory_order_relaxed);
}

void CameraThreadRelay::PostWork(std::function<void()> work) {
    posted_.fetch_add(1, std::memory_order_relaxed);
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}
