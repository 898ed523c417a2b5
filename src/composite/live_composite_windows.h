#pragma once
// The live stitching and focus-stacking windows as their commands see them: whether a run is on, and
// what the running window's view is told. The module owning the image windows offers it; the
// commands find it through the module host and never see the image window's widget classes.

#include "composite/live_composite_feed.h"

class ImageWindow;
class QMdiSubWindow;

class LiveCompositeWindows {
public:
    virtual ~LiveCompositeWindows() = default;
    // The live window of the kind runs.
    virtual bool Runs(LiveCompositeKind kind) const = 0;
    // Any live window runs (stitching and focus stacking never run together).
    virtual bool AnyRuns() const = 0;
    // Hands the running window of the kind its opening command (which pauses or stops the run);
    // false when none runs.
    virtual bool PassToRunning(LiveCompositeKind kind, unsigned commandId) = 0;
    // Sends the running window's view of the kind a private message; nothing when none runs.
    virtual void SendToRunning(LiveCompositeKind kind, int message) = 0;
    // The child is a live stitching or focus-stacking window.
    virtual bool Holds(const QMdiSubWindow* child) const = 0;
    // Starts the run of a new live window, fed by the camera window; false when the child holds no
    // live view.
    virtual bool StartRun(QMdiSubWindow* child, ImageWindow& camera) = 0;
};
