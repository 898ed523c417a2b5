#pragma once
// The capture library's broadcast: the session's live picture (what the view shows, with the
// overlays meant for captures) served on the local network as an MPEG transport stream over HTTP,
// on a numeric address and port the caller chose. Any number of viewers up to a bound may open
// BroadcastUrl(host, port) while it runs.

#include "sdk/capture/capture_frame_tap.h"
#include "sdk/capture/vcore.h"

#include <QString>

#include <memory>

class LiveBroadcast;

// Starts broadcasting on host:port (port 0: any free port); 0 on success, else minus the system
// error number (-EADDRINUSE, -EADDRNOTAVAIL ...). A second start while one runs is refused.
int vcore_start_broadcast_at(HVCORE h, const QString& host, int port);
// Ends the broadcast and closes every viewer's connection; 0 when one ran.
int vcore_stop_broadcast(HVCORE h);
// The port the running broadcast is served on (0 when none runs).
int vcore_broadcast_port(HVCORE h);

// What a session keeps of its broadcast: the capture thread's feed and the broadcast it feeds.
struct VcoreBroadcastSlot {
    VcoreBroadcastSlot();
    ~VcoreBroadcastSlot();
    CaptureFrameTap feed;
    std::unique_ptr<LiveBroadcast> broadcast;
};
// The session's slot (null without a session).
VcoreBroadcastSlot* vcore_broadcast_slot(HVCORE h);
