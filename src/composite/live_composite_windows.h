#pragma once
// The live stitching and focus-stacking windows as their commands see them: whether a run is on, and
// what the running window's view is told. The module owning the image windows offers
// LiveCompositeWindows; the commands reach it through the functions below and never see the image
// window's widget classes.

#include "composite/live_composite_feed.h"

class ImageWindow;
class QMdiSubWindow;

class LiveCompositeWindows {
public:
    virtual ~LiveCompositeWindows() = default;
    virtual bool Runs(LiveCompositeKind kind) const = 0;
    virtual bool AnyRuns() const = 0;
    virtual bool PassToRunning(LiveCompositeKind kind, unsigned commandId) = 0;
    virtual void SendToRunning(LiveCompositeKind kind, int message) = 0;
    virtual bool Holds(const QMdiSubWindow* child) const = 0;
    virtual bool StartRun(QMdiSubWindow* child, ImageWindow& camera) = 0;
};

// The live window of the kind runs.
bool LiveCompositeRuns(LiveCompositeKind kind);
// Any live window runs (stitching and focus stacking never run together).
bool AnyLiveCompositeRuns();
// Hands the running window of the kind its opening command (which pauses or stops the run); false
// when none runs.
bool PassToRunningLiveComposite(LiveCompositeKind kind, unsigned commandId);
// Sends the running window's view of the kind a private message; nothing when none runs.
void SendToRunningLiveComposite(LiveCompositeKind kind, int message);
// The child is a live stitching or focus-stacking window.
bool HoldsLiveComposite(const QMdiSubWindow* child);
// Starts the run of a new live window, fed by the camera window; false when the child holds no live view.
bool StartLiveCompositeRun(QMdiSubWindow* child, ImageWindow& camera);
