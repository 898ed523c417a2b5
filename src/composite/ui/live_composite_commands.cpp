/*
 * Starts or stops a live stitching or focus-stacking window from its menu command. A running
 * window of the kind is offered the command first; otherwise a new child is created and started on
 * the active camera window.
 */
#include "composite/ui/live_composite_commands.h"

#include "composite/live_composite_windows.h"
#include "document/image_window.h"
#include "document/live_source.h"
#include "platform/child_frame_class.h"
#include "platform/command_ids.h"
#include "platform/frame_kind.h"
#include "platform/module_host.h"

#include <QMdiArea>
#include <QPointer>

namespace {

// The resource ids of the live windows.
constexpr int kStitchResource = 557;
constexpr int kEdfResource = 556;

// The active child when it is a live camera window.
ImageWindow* ActiveCameraWindow(ModuleHost& host) {
    ImageWindows* windows = host.Find<ImageWindows>();
    ImageWindow* window = windows ? windows->Of(host.Window().ActiveChild()) : nullptr;
    return window && window->Kind() == FrameKind::Video && window->Live() ? window : nullptr;
}

} // namespace

bool LiveCompositeCommandApplies(ModuleHost& host, LiveCompositeKind kind) {
    auto* windows = host.Find<LiveCompositeWindows>();
    if (!windows)
        return false;
    // A running window of this kind can be stopped whichever child is active; starting needs a
    // camera window and no live run of either kind.
    if (windows->Runs(kind))
        return true;
    return !windows->AnyRuns() && ActiveCameraWindow(host);
}

bool RunLiveCompositeCommand(ModuleHost& host, LiveCompositeKind kind) {
    const bool stitch = kind == LiveCompositeKind::Stitch;
    auto* windows = host.Find<LiveCompositeWindows>();
    if (!windows)
        return false;
    if (windows->PassToRunning(kind, stitch ? cmd::ID_COMPOSITE_STITCH : cmd::ID_COMPOSITE_EDF))
        return true;
    if (!LiveCompositeCommandApplies(host, kind))
        return false;
    // Looked up before the new child is created, since that child may become the active one. The
    // QPointer turns null should the camera window be destroyed meanwhile.
    QPointer<ImageWindow> camera = ActiveCameraWindow(host);
    QMdiSubWindow* child =
        host.Window().CreateChildFrame(stitch ? ChildFrameClass::StitchFrame : ChildFrameClass::EdfFrame,
                                       stitch ? kStitchResource : kEdfResource);
    if (!camera || !windows->Holds(child)) {
        if (child)
            child->close();
        // The command was meant for a live window, so it counts as handled although nothing
        // started.
        return true;
    }
    if (QMdiArea* area = child->mdiArea()) {
        child->resize(area->size() * 3 / 4);
        host.Window().ActivateChild(child);
    }
    windows->StartRun(child, *camera);
    return true;
}
