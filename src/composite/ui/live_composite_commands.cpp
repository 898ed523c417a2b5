#include "composite/ui/live_composite_commands.h"

#include "composite/ui/live_composite_frame.h"
#include "composite/ui/live_composite_view.h"
#include "files/image_window.h"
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
    return window && window->Kind() == FrameKind::Video && window->CaptureHandle() ? window : nullptr;
}

} // namespace

bool LiveCompositeCommandApplies(ModuleHost& host, LiveCompositeKind kind) {
    if (LiveCompositeFrame::Running(kind))
        return true;
    return !LiveCompositeFrame::AnyRunning() && ActiveCameraWindow(host);
}

bool RunLiveCompositeCommand(ModuleHost& host, LiveCompositeKind kind) {
    const bool stitch = kind == LiveCompositeKind::Stitch;
    if (LiveCompositeFrame* running = LiveCompositeFrame::Running(kind)) {
        running->LiveView()->OnLiveCommand(stitch ? cmd::ID_COMPOSITE_STITCH : cmd::ID_COMPOSITE_EDF);
        return true;
    }
    if (!LiveCompositeCommandApplies(host, kind))
        return false;
    QPointer<ImageWindow> camera = ActiveCameraWindow(host);
    QMdiSubWindow* child =
        host.Window().CreateChildFrame(stitch ? ChildFrameClass::StitchFrame : ChildFrameClass::EdfFrame,
                                       stitch ? kStitchResource : kEdfResource);
    LiveCompositeView* view = LiveCompositeViewOf(child);
    if (!view || !camera) {
        if (child)
            child->close();
        return true;
    }
    if (QMdiArea* area = child->mdiArea()) {
        child->resize(area->size() * 3 / 4);
        host.Window().ActivateChild(child);
    }
    view->StartRun(*camera);
    return true;
}
