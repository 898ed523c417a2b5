/*
 * Answers the composite commands' questions about live windows by asking LiveCompositeFrame for
 * the running one, or by resolving an MDI child to its live view.
 */
#include "view/ui/live_composite_window_finder.h"

#include "platform/messages.h"
#include "view/ui/live_composite_frame.h"
#include "view/ui/live_composite_view.h"

#include <QMdiSubWindow>

bool LiveCompositeWindowFinder::Runs(LiveCompositeKind kind) const {
    return LiveCompositeFrame::Running(kind) != nullptr;
}

bool LiveCompositeWindowFinder::AnyRuns() const {
    return LiveCompositeFrame::AnyRunning();
}

bool LiveCompositeWindowFinder::PassToRunning(LiveCompositeKind kind, unsigned commandId) {
    LiveCompositeFrame* running = LiveCompositeFrame::Running(kind);
    if (!running || !running->LiveView())
        return false;
    // The result of the command is not passed on: true means that a running window was there to
    // receive it.
    running->LiveView()->OnLiveCommand(commandId);
    return true;
}

void LiveCompositeWindowFinder::SendToRunning(LiveCompositeKind kind, int message) {
    if (LiveCompositeFrame* running = LiveCompositeFrame::Running(kind))
        SendScopeMessage(running->LiveView(), message);
}

bool LiveCompositeWindowFinder::Holds(const QMdiSubWindow* child) const {
    // Tests the kind of view, not the run, so a window whose run has ended still counts.
    return LiveCompositeViewOf(child) != nullptr;
}

bool LiveCompositeWindowFinder::StartRun(QMdiSubWindow* child, ImageWindow& camera) {
    LiveCompositeView* view = LiveCompositeViewOf(child);
    if (!view)
        return false;
    // A view that already has a feed ignores this call, and the answer is true all the same.
    view->StartRun(camera);
    return true;
}
