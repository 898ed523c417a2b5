/*
 * Forwards each free function to the LiveCompositeWindows object found through the active module
 * host, and answers false or does nothing when there is no such object.
 */
#include "composite/live_composite_windows.h"

#include "platform/module_host.h"

namespace {

LiveCompositeWindows* Windows() {
    // Looked up on every call and not cached, so each caller tests the result for null.
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<LiveCompositeWindows>() : nullptr;
}

} // namespace

bool LiveCompositeRuns(LiveCompositeKind kind) {
    LiveCompositeWindows* windows = Windows();
    return windows && windows->Runs(kind);
}

bool AnyLiveCompositeRuns() {
    LiveCompositeWindows* windows = Windows();
    return windows && windows->AnyRuns();
}

bool PassToRunningLiveComposite(LiveCompositeKind kind, unsigned commandId) {
    LiveCompositeWindows* windows = Windows();
    // False also when no module offers the windows, which a caller cannot tell from no run.
    return windows && windows->PassToRunning(kind, commandId);
}

void SendToRunningLiveComposite(LiveCompositeKind kind, int message) {
    if (LiveCompositeWindows* windows = Windows())
        windows->SendToRunning(kind, message);
}

bool HoldsLiveComposite(const QMdiSubWindow* child) {
    LiveCompositeWindows* windows = Windows();
    return windows && windows->Holds(child);
}

bool StartLiveCompositeRun(QMdiSubWindow* child, ImageWindow& camera) {
    LiveCompositeWindows* windows = Windows();
    return windows && windows->StartRun(child, camera);
}
