#pragma once
// The live stitching and live focus-stacking windows: image windows (frame kinds 4 and 5) whose view
// is a live view (CStitchView, CEdfView). The frame offers its view's live commands (Start/Pause, the
// opening command that stops the run) before the image window's own, and asks the live question
// before it closes while the run is on. The main window makes them through the image-window
// factories like every image window; the composite commands reach them through LiveCompositeWindows.

#include "composite/live_composite_feed.h"
#include "view/ui/scope_frame.h"

class LiveCompositeView;

class LiveCompositeFrame final : public CScopeFrame {
    Q_OBJECT
public:
    LiveCompositeFrame(FrameKind kind, int resourceId);

    LiveCompositeView* LiveView() const;

    // The live window of the kind whose run is on, if any.
    static LiveCompositeFrame* Running(LiveCompositeKind kind);
    // Whether any live window runs (stitching and focus stacking never run together).
    static bool AnyRunning();

    bool OnCommand(int id) override;
    bool HandlesCommand(int id) const override;
    std::optional<CommandState> CommandStateOf(unsigned commandId) const override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
