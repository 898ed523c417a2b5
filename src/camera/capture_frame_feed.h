#pragma once
// The per-frame feed of live stitching and live focus stacking on a capture handle: attached, it is
// handed every live frame on the capture thread; a detach returns once no feed call runs any more.
// A view on the handle.

#include "sdk/capture/vcore.h"

class CaptureFrameFeed {
public:
    explicit CaptureFrameFeed(HVCORE capture) : capture_(capture) {}
    // A null feed detaches.
    void Attach(VcoreFrameFeed feed) const;

private:
    HVCORE capture_;
};
