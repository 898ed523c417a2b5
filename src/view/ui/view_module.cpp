#include "view/ui/view_module.h"

#include "platform/command_ids.h"
#include "platform/pane_ids.h"
#include "view/ui/active_image_window.h"
#include "view/ui/handed_images.h"
#include "view/ui/image_window_history.h"
#include "view/ui/paste_new_file.h"
#include "view/ui/scope_frame.h"
#include "view/ui/undo_pane.h"

#include <QMdiSubWindow>

namespace {

ChildFrameClass ChildClassOf(FrameKind kind) {
    switch (kind) {
    case FrameKind::Video:
        return ChildFrameClass::VideoFrame;
    case FrameKind::Playback:
        return ChildFrameClass::PlaybackFrame;
    case FrameKind::Ser:
        return ChildFrameClass::SerFrame;
    case FrameKind::Stitch:
        return ChildFrameClass::StitchFrame;
    case FrameKind::Edf:
        return ChildFrameClass::EdfFrame;
    default:
        return ChildFrameClass::ImageFrame;
    }
}

// Each new image window shows its zoom in the main window's zoom box, and its history in the
// Undo/Redo pane while it is active.
void RegisterFactories(ModuleHost& host, HistoryRegistry& history) {
    RegisterImageFrameFactories([&host, &history](FrameKind kind, ChildFrameFactory factory) {
        host.SetChildFrameFactory(ChildClassOf(kind), [&host, &history, factory](int resourceId) {
            std::unique_ptr<QMdiSubWindow> child = factory(resourceId);
            if (auto* frame = qobject_cast<CScopeFrame*>(child.get())) {
                QObject::connect(frame, &CScopeFrame::zoomTextChanged,
                                 [&host](int num, int den) { host.Toolbar().ShowZoom(num, den); });
                QObject::connect(frame, &QMdiSubWindow::windowStateChanged, frame,
                                 [frame, &history](Qt::WindowStates before, Qt::WindowStates now) {
                                     if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                                         history.ShowDocument(frame->View());
                                 });
            }
            return child;
        });
    });
}

void RegisterUndoCommands(ModuleHost& host, HistoryRegistry& history) {
    CommandRegistration undo;
    undo.id = cmd::ID_EDIT_UNDO;
    undo.run = [&history] { history.Backward(); };
    undo.update = [&history] { return CommandState{history.CanGoBackward(), false, {}}; };
    host.AddCommand(std::move(undo));
    CommandRegistration redo;
    redo.id = cmd::ID_EDIT_REDO;
    redo.run = [&history] { history.Forward(); };
    redo.update = [&history] { return CommandState{history.CanGoForward(), false, {}}; };
    host.AddCommand(std::move(redo));
}

} // namespace

ViewModule::ViewModule() = default;
ViewModule::~ViewModule() = default;

void ViewModule::Start(ModuleHost& host) {
    host_ = &host;
    activeImage_ = std::make_unique<ActiveImageWindow>(host);
    host.Offer<ActiveDocument>(activeImage_.get());
    history_ = std::make_unique<ImageWindowHistory>();
    host.Offer<ImageEditHistory>(history_.get());
    HistoryRegistry& registry = history_->Registry();
    registry.SetChanged([this] {
        if (undoPane_)
            undoPane_->Refill();
    });
    PaneRegistration undoPane;
    undoPane.paneId = pane::UndoRedo;
    undoPane.captionKey = "ids_undoredo";
    undoPane.side = PaneSide::Right;
    undoPane.content = [this, &registry](QWidget* parent) -> QWidget* {
        undoPane_ = new UndoPane(registry, parent);
        return undoPane_;
    };
    host.AddPane(std::move(undoPane));
    RegisterUndoCommands(host, registry);
    RegisterFactories(host, registry);
    RegisterHandedImageMessages(host);
    CommandRegistration paste;
    paste.id = cmd::ID_EDIT_PASTE_AS_NEW_FILE;
    paste.run = &PasteAsNewFile;
    paste.update = [] { return CommandState{ClipboardHasPicture(), false, {}}; };
    host.AddCommand(std::move(paste));
}

void ViewModule::Stop() {
    if (host_) {
        host_->Offer<ActiveDocument>(nullptr);
        host_->Offer<ImageEditHistory>(nullptr);
    }
    host_ = nullptr;
    activeImage_.reset();
    if (history_)
        history_->Registry().SetChanged({});
    history_.reset();
}
