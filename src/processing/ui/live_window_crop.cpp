/*
 * Finds the window that shows the active document, accepts it only when it is of a live kind, and
 * passes it to LiveSnapshots, with the test and the action sharing the same lookup.
 */
#include "processing/ui/live_window_crop.h"

#include "document/active_document.h"
#include "document/image_window.h"
#include "platform/frame_kind.h"
#include "platform/module_host.h"
#include "processing/live_snapshots.h"

namespace {

// Gives null when a module is absent, no document is active or the window is of another kind, so
// callers test one pointer.
ImageWindow* ActiveLiveWindow(ModuleHost& host) {
    auto* active = host.Find<ActiveDocument>();
    auto* windows = host.Find<ImageWindows>();
    ImageDocument* document = active ? active->Document() : nullptr;
    ImageWindow* window = document && windows ? windows->Showing(*document) : nullptr;
    return window && IsLiveKind(window->Kind()) ? window : nullptr;
}

} // namespace

bool CanCropLiveWindow(ModuleHost& host) {
    ImageWindow* live = ActiveLiveWindow(host);
    auto* snapshots = host.Find<LiveSnapshots>();
    return live && snapshots && snapshots->CanSnap(*live);
}

bool CropLiveWindow(ModuleHost& host) {
    ImageWindow* live = ActiveLiveWindow(host);
    auto* snapshots = host.Find<LiveSnapshots>();
    return live && snapshots && snapshots->Snap(*live);
}
