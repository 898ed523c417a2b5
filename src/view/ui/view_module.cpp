#include "view/ui/view_module.h"

#include "config/app_identity.h"
#include "platform/command_ids.h"
#include "platform/pane_ids.h"
#include "view/grid_presets.h"
#include "view/ui/active_image_window.h"
#include "view/ui/grid_dialogs.h"
#include "view/ui/grid_preset_menu.h"
#include "view/ui/grid_settings_page.h"
#include "view/ui/handed_images.h"
#include "view/ui/image_window_finder.h"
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

// The grid modes in the View menu (the image windows take them), the preset manager, the Grids page
// and the presets of the last session.
void RegisterGridParts(ModuleHost& host) {
    host.AddMenuEntry({"mnu_view", 0, cmd::ID_CUSTOMIZE_TOOLBAR});
    for (unsigned id : {cmd::ID_GRID_NONE, cmd::ID_GRID_AUTO, cmd::ID_GRID_MANUAL, cmd::ID_GRID_DIVIDE,
                        cmd::ID_GRID_REMOVE_ALL, cmd::ID_GRID_ADD_PRESET})
        host.AddMenuEntry({"mnu_view", id, cmd::ID_CUSTOMIZE_TOOLBAR});
    host.AddMenuEntry({"mnu_view", 0, cmd::ID_CUSTOMIZE_TOOLBAR});
    CommandRegistration manager;
    manager.id = cmd::ID_GRID_PRESET_MANAGEMENT;
    manager.run = [&host] { RunGridPresetManager(host.Window().Widget()); };
    host.AddCommand(std::move(manager));
    host.AddOptionPage({"ids_grids", [](QWidget* parent) -> QWidget* {
                            return new CGridPage(Identity().astronomyMode, parent);
                        }});
    host.AddStartupStep(StartupStep::MainWindow, [&host] {
        AddGridPresetMenu(host);
        return true;
    });
    if (const QString path = GridPresetFilePath(); !path.isEmpty())
        LoadGridPresets(path, TheGridPresets());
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
    windows_ = std::make_unique<ImageWindowFinder>(host);
    host.Offer<ImageWindows>(windows_.get());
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
    // The image windows take these commands themselves; the menus offer them.
    host.AddMenuEntry({"mnu_view", cmd::ID_VIEW_FULL_SCREEN, cmd::ID_CUSTOMIZE_TOOLBAR});
    host.AddMenuEntry({"mnu_image", cmd::ID_EXTERNAL_APPLICATION, 0});
    host.AddMenuEntry({"mnu_edit", cmd::ID_EDIT_DEEP_COPY, cmd::ID_EDIT_PASTE});
    RegisterGridParts(host);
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
        host_->Offer<ImageWindows>(nullptr);
        host_->Offer<ImageEditHistory>(nullptr);
    }
    host_ = nullptr;
    activeImage_.reset();
    windows_.reset();
    if (history_)
        history_->Registry().SetChanged({});
    history_.reset();
}
