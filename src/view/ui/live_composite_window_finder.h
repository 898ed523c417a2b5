#pragma once
// The live stitching and focus-stacking windows this module makes, for their commands.

#include "composite/live_composite_windows.h"

class LiveCompositeWindowFinder final : public LiveCompositeWindows {
public:
    bool Runs(LiveCompositeKind kind) const override;
    bool AnyRuns() const override;
    bool PassToRunning(LiveCompositeKind kind, unsigned commandId) override;
    void SendToRunning(LiveCompositeKind kind, int message) override;
    bool Holds(const QMdiSubWindow* child) const override;
    bool StartRun(QMdiSubWindow* child, ImageWindow& camera) override;
};
