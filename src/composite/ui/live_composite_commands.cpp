#include "composite/ui/live_composite_commands.h"

#include "platform/command_ids.h"
#include "platform/frame_kind.h"
#include "platform/module_host.h"
#include "view/ui/scope_frame.h"

#include <QMdiArea>

namespace {

// The active child when it is a live camera window.
CScopeFrame* ActiveCameraWindow(ModuleHost& host) {
    QMdiArea* area = host.Window().MdiArea();
    auto* frame = qobject_cast<CScopeFrame*>(area ? area->activeSubWindow() : nullptr);
    return frame && frame->Kind() == FrameKind::Video && frame->CaptureHandle() ? frame : nullptr;
}

} // namespace

bool LiveCompositeCommandApplies(ModuleHost& host, LiveCompositeKind kind) {
    if (LiveCompositeWindow::Running(kind))
        return true;
    return !LiveCompositeWindow::AnyRunning() && ActiveCameraWindow(host);
}

bool RunLiveCompositeCommand(ModuleHost& host, LiveCompositeKind kind) {
    if (LiveCompositeWindow* running = LiveCompositeWindow::Running(kind)) {
        running->View()->OnCommand(kind == LiveCompositeKind::Stitch ? cmd::ID_COMPOSITE_STITCH
                                                                     : cmd::ID_COMPOSITE_EDF);
        return true;
    }
    if (!LiveCompositeCommandApplies(host, kind))
        return false;
    QMdiArea* area = host.Window().MdiArea();
    auto* window = new LiveCompositeWindow(kind, *ActiveCameraWindow(host));
    area->addSubWindow(window);
    window->resize(area->size() * 3 / 4);
    window->show();
    area->setActiveSubWindow(window);
    return true;
}
