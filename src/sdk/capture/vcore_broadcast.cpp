/*
 * Connects a session's capture thread to a network broadcast. Starting builds the server first and
 * attaches the frame feed only once the server runs, and stopping goes the other way round. The
 * feed's callback holds a plain pointer to the broadcast, so the feed must be detached before the
 * broadcast goes.
 */
#include "sdk/capture/vcore_broadcast.h"

#include "sdk/capture/live_broadcast.h"

#include <cerrno>

VcoreBroadcastSlot::VcoreBroadcastSlot() = default;

VcoreBroadcastSlot::~VcoreBroadcastSlot() {
    // Members are destroyed in reverse order, the broadcast before the feed, so an attached feed
    // would otherwise still point at a destroyed broadcast.
    feed.Detach();
}

int vcore_start_broadcast_at(HVCORE h, const QString& host, int port) {
    VcoreBroadcastSlot* slot = vcore_broadcast_slot(h);
    if (!slot || !vcore_fsource(h))
        return -EINVAL;
    if (slot->broadcast)
        return -EBUSY;
    auto broadcast = std::make_unique<LiveBroadcast>();
    if (const int error = broadcast->Start(host.trimmed().toStdString(), port))
        return -error;
    LiveBroadcast* running = broadcast.get();
    slot->broadcast = std::move(broadcast);
    slot->feed.Attach([running](const FramePtr& frame) { running->Offer(*frame); });
    return 0;
}

int vcore_stop_broadcast(HVCORE h) {
    VcoreBroadcastSlot* slot = vcore_broadcast_slot(h);
    if (!slot || !slot->broadcast)
        return -1;
    slot->feed.Detach(); // no frame reaches the broadcast from here on
    slot->broadcast.reset();
    return 0;
}

int vcore_fbroadcasting(HVCORE h) {
    const VcoreBroadcastSlot* slot = vcore_broadcast_slot(h);
    return slot && slot->broadcast ? 1 : 0;
}

int vcore_broadcast_port(HVCORE h) {
    const VcoreBroadcastSlot* slot = vcore_broadcast_slot(h);
    return slot && slot->broadcast ? slot->broadcast->Port() : 0;
}
