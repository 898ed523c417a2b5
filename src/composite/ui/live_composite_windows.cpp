/*
 * Free functions that let other code query, command or start live composite runs without handling
 * the window classes. The lookups by kind go through LiveCompositeFrame, those given an MDI child
 * through LiveCompositeViewOf.
 */
#include "composite/ui/live_composite_windows.h"

#include "composite/ui/live_composite_frame.h"
#include "composite/ui/live_composite_view.h"
#include "platform/messages.h"

#include <QMdiSubWindow>

bool LiveCompositeRuns(LiveCompositeKind kind) {
    return LiveCompositeFrame::Running(kind) != nullptr;
}

bool AnyLiveCompositeRuns() {
    return LiveCompositeFrame::AnyRunning();
}

// True says the command was handed to the running view, not that it had an effect. False means
// there is no run of this kind, or its frame has no view.
bool PassToRunningLiveComposite(LiveCompositeKind kind, unsigned commandId) {
    LiveCompositeFrame* running = LiveCompositeFrame::Running(kind);
    if (!running || !running->LiveView())
        return false;
    running->LiveView()->OnLiveCommand(commandId);
    return true;
}

void SendToRunningLiveComposite(LiveCompositeKind kind, int message) {
    if (LiveCompositeFrame* running = LiveCompositeFrame::Running(kind))
        SendScopeMessage(running->LiveView(), message);
}

bool HoldsLiveComposite(const QMdiSubWindow* child) {
    return LiveCompositeViewOf(child) != nullptr;
}

bool StartLiveCompositeRun(QMdiSubWindow* child, ImageWindow& camera) {
    LiveCompositeView* view = LiveCompositeViewOf(child);
    if (!view)
        return false;
    view->StartRun(camera);
    return true;
}
