/*
 * Registers the image windows with the main window: factories, commands, menus, services, the undo
 * pane and the grid parts. The helpers give the host closures that capture the host and the
 * history registry by reference, so both must still exist whenever one of them runs. A frame
 * reaches the main window either from a factory keyed by frame class or as a view over a document
 * made beforehand, and both ways pass through FollowImageFrame, which ties its zoom and history to
 * the main window. The registry from history_ links the three users of undo: the frames tell it
 * which document is active, the commands step the history it shows, and its change callback
 * refills the pane.
 */
#include "view/ui/view_module.h"

#include "config/app_identity.h"
#include "document/ui/paste_new_file.h"
#include "platform/command_ids.h"
#include "platform/pane_ids.h"
#include "view/grid_presets.h"
#include "view/image_status_layout.h"
#include "view/ui/active_image_window.h"
#include "view/ui/grid_dialogs.h"
#include "view/ui/grid_preset_menu.h"
#include "view/ui/grid_settings_page.h"
#include "view/ui/handed_images.h"
#include "view/ui/image_window_finder.h"
#include "view/ui/image_window_history.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/undo_pane.h"
#include "view/ui/view_measurements.h"

#include <QMdiSubWindow>

namespace {

using TB = ToolbarGroup;

// The image windows' commands: modes, editing, zoom, the live window's markers, playback.
constexpr CommandDeclaration kViewCommands[] = {
    {cmd::ID_MODE_TRACK, {"transform-move", "ids_toolbartrack", {TB::Mode, 10}, {TB::Mode, 10}}},
    {cmd::ID_MODE_RECT_SELECT, {"select-rectangular", "ids_toolbarrectselect"}},
    {cmd::ID_EXTERNAL_APPLICATION, {"system-run", "ids_external", {TB::External, 10}}},
    {cmd::ID_CROSSHAIR, {"crosshairs", "ids_toolbarcrosshair", {}, {TB::Markers, 10}}},
    {cmd::ID_CIRCLE_MARKER, {"draw-circle", "ids_circle", {}, {TB::Markers, 20}}},
    {cmd::ID_CIRCLE_HOLE, {"draw-donut", "ids_toolbarcirclehole", {}, {TB::Markers, 30}}},
    {cmd::ID_CENTER, {"zoom-fit-best", "ids_toolbarcenter", {}, {TB::Markers, 40}}},
    {cmd::ID_EDIT_UNDO, {"edit-undo"}},
    {cmd::ID_EDIT_REDO, {"edit-redo"}},
    {cmd::ID_EDIT_CUT, {"edit-cut"}},
    {cmd::ID_EDIT_COPY, {"edit-copy"}},
    {cmd::ID_EDIT_PASTE, {"edit-paste"}},
    {cmd::ID_EDIT_DELETE, {"edit-delete"}},
    {cmd::ID_EDIT_SELECT_ALL, {"edit-select-all"}},
    {cmd::ID_EDIT_SELECT_NONE, {"edit-select-none"}},
    {cmd::ID_VIEW_ACTUAL_SIZE, {"zoom-original"}},
    // Pause is the recording's and the playback's; Play is the image Pause shows while paused.
    {cmd::ID_PAUSE, {"media-playback-pause", "ids_pause", {}, {TB::Pause, 10}}},
    {cmd::ID_PLAY, {"media-playback-start"}},
    {cmd::ID_PLAYBACK_SLOWER, {"media-seek-backward"}},
    {cmd::ID_PLAYBACK_FASTER, {"media-seek-forward"}},
    {cmd::ID_PLAYBACK_NORMAL_SPEED, {"media-playlist-normal"}},
    {cmd::ID_PLAYBACK_STEP, {"media-skip-forward"}},
};

using G = MenuGroup;

// Most are commands the image windows take themselves: Edit, zoom, full screen, the grid modes, the
// astronomy markers; the menus offer them. The grid presets follow Add Preset once the main window
// stands (AddGridPresetMenu).
constexpr MenuEntry kViewMenus[] = {
    {kMenuBar, G::BarTools, 0, 0, MenuShown::Astronomy, "mnu_tools"},

    {"mnu_edit", G::EditUndo, 10, cmd::ID_EDIT_UNDO},
    {"mnu_edit", G::EditUndo, 20, cmd::ID_EDIT_REDO},
    {"mnu_edit", G::EditClipboard, 10, cmd::ID_EDIT_CUT},
    {"mnu_edit", G::EditClipboard, 20, cmd::ID_EDIT_COPY},
    {"mnu_edit", G::EditClipboard, 30, cmd::ID_EDIT_DEEP_COPY},
    {"mnu_edit", G::EditClipboard, 40, cmd::ID_EDIT_PASTE},
    {"mnu_edit", G::EditClipboard, 50, cmd::ID_EDIT_PASTE_AS_NEW_FILE},
    {"mnu_edit", G::EditClipboard, 60, cmd::ID_EDIT_DELETE},
    {"mnu_edit", G::EditSelect, 10, cmd::ID_EDIT_SELECT_ALL},
    {"mnu_edit", G::EditSelect, 20, cmd::ID_EDIT_SELECT_NONE},

    {"mnu_view", G::ViewZoom, 10, cmd::ID_VIEW_ACTUAL_SIZE},
    {"mnu_view", G::ViewFullScreen, 10, cmd::ID_VIEW_FULL_SCREEN},
    {"mnu_view", G::ViewGrid, 10, cmd::ID_GRID_NONE},
    {"mnu_view", G::ViewGrid, 20, cmd::ID_GRID_AUTO},
    {"mnu_view", G::ViewGrid, 30, cmd::ID_GRID_MANUAL},
    {"mnu_view", G::ViewGrid, 40, cmd::ID_GRID_DIVIDE},
    {"mnu_view", G::ViewGrid, 50, cmd::ID_GRID_REMOVE_ALL},
    {"mnu_view", G::ViewGrid, 60, cmd::ID_GRID_ADD_PRESET},

    {"mnu_image", G::ImageAnalysis, 40, cmd::ID_EXTERNAL_APPLICATION},

    {"mnu_tools", G::ToolsMarkers, 10, cmd::ID_CROSSHAIR},
    {"mnu_tools", G::ToolsMarkers, 20, cmd::ID_CIRCLE_MARKER},
    {"mnu_tools", G::ToolsMarkers, 30, cmd::ID_CIRCLE_HOLE},
    {"mnu_tools", G::ToolsMarkers, 40, cmd::ID_CENTER},

    {"mnu_options", G::OptionsSettings, 30, cmd::ID_GRID_PRESET_MANAGEMENT, MenuShown::Microscope},
};

// Kinds without a case become ImageFrame, so a new kind that needs its own frame class must be
// added here. The factories and MakeDocumentViews both map through this function, which gives a
// window the same class by either way.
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
void FollowImageFrame(ModuleHost& host, HistoryRegistry& history, CScopeFrame& frame) {
    // The connection ends with the frame, its sender. The host is captured by reference and has to
    // outlive the frame.
    QObject::connect(&frame, &CScopeFrame::zoomTextChanged,
                     [&host](int num, int den) { host.Toolbar().ShowZoom(num, den); });
    QObject::connect(&frame, &QMdiSubWindow::windowStateChanged, &frame,
                     [&frame, &history](Qt::WindowStates before, Qt::WindowStates now) {
                         // Only the step from inactive to active counts. Maximising a window that
                         // is already active, for example, has the active flag in both states and
                         // leaves the pane alone. A frame without a view passes null, so that the
                         // history of the window before it does not stay up.
                         if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                             history.ShowDocument(frame.View() ? &frame.View()->Document() : nullptr);
                     });
}

void RegisterFactories(ModuleHost& host, HistoryRegistry& history) {
    RegisterImageFrameFactories([&host, &history](FrameKind kind, ChildFrameFactory factory) {
        // The wrapper copies the factory, since the parameter is gone by the time the main window
        // asks for a window.
        host.SetChildFrameFactory(ChildClassOf(kind), [&host, &history, factory](int resourceId) {
            std::unique_ptr<QMdiSubWindow> child = factory(resourceId);
            // A window that is not a CScopeFrame, or a null one, skips the connections and is
            // returned as it came.
            if (auto* frame = qobject_cast<CScopeFrame*>(child.get()))
                FollowImageFrame(host, history, *frame);
            return child;
        });
    });
}

// Windows over documents made beforehand join the main window as its factories' windows do.
std::unique_ptr<ViewDocumentViews> MakeDocumentViews(ModuleHost& host, HistoryRegistry& history) {
    return std::make_unique<ViewDocumentViews>([&host, &history](std::unique_ptr<CScopeFrame> frame) {
        FollowImageFrame(host, history, *frame);
        // The class is read before the frame is moved. Inside the call below, the move could be
        // evaluated first and leave nothing to ask for its kind.
        const ChildFrameClass frameClass = ChildClassOf(frame->Kind());
        return host.Window().AddChildFrame(frameClass, std::move(frame));
    });
}

// The grid preset manager, the Grids page and the presets of the last session.
void RegisterGridParts(ModuleHost& host) {
    CommandRegistration manager;
    manager.id = cmd::ID_GRID_PRESET_MANAGEMENT;
    // The parent widget is asked for when the command runs, not while the module registers it.
    manager.run = [&host] { RunGridPresetManager(host.Window().Widget()); };
    host.AddCommand(std::move(manager));
    host.AddOptionPage({"ids_grids", [](QWidget* parent) -> QWidget* {
                            return new CGridPage(Identity().astronomyMode, parent);
                        }});
    // The lambda waits for the main window step, while the presets below are loaded during
    // registration.
    host.AddStartupStep(StartupStep::MainWindow, [&host] {
        AddGridPresetMenu(host);
        return true;
    });
    // An empty path means there is no preset file to read, and the presets stay as they are.
    if (const QString path = GridPresetFilePath(); !path.isEmpty())
        LoadGridPresets(path, TheGridPresets());
}

// Edit > Undo and Redo step the active window's document history backward and forward.
void RegisterUndoCommands(ModuleHost& host, HistoryRegistry& history) {
    // One pass for each direction. The closures capture the flag by value, because the loop
    // variable is gone when they run.
    for (const bool backward : {true, false}) {
        CommandRegistration step;
        step.id = backward ? cmd::ID_EDIT_UNDO : cmd::ID_EDIT_REDO;
        step.run = [&history, backward] {
            // The shown history is looked up on each run and not kept, as activating another
            // window changes it. With none shown the command does nothing.
            if (DocumentHistory* shown = history.Shown())
                backward ? shown->Backward() : shown->Forward();
        };
        step.update = [&history, backward] {
            const DocumentHistory* shown = history.Shown();
            // The null test comes first, so both commands are disabled while no document is shown.
            const bool possible = shown && (backward ? shown->CanGoBackward() : shown->CanGoForward());
            return CommandState{possible, false, {}};
        };
        host.AddCommand(std::move(step));
    }
}

} // namespace

// Both are defined here and not in the header, which only forward-declares the classes held by
// unique_ptr; deleting them needs their full definitions.
ViewModule::ViewModule() = default;
ViewModule::~ViewModule() = default;

void ViewModule::Start(ModuleHost& host) {
    // Kept for Stop, which withdraws services through it.
    host_ = &host;
    activeImage_ = std::make_unique<ActiveImageWindow>(host);
    // The host gets a plain pointer; the module stays the owner and takes the offer back in Stop
    // before it deletes the object.
    host.Offer<ActiveDocument>(activeImage_.get());
    windows_ = std::make_unique<ImageWindowFinder>(host);
    host.Offer<ImageWindows>(windows_.get());
    host.Offer<WindowDialogs>(&windowDialogs_);
    host.Offer<LiveCompositeWindows>(&liveComposites_);
    history_ = std::make_unique<ImageWindowHistory>();
    host.Offer<ZoomBoxTarget>(&zoomBox_);
    host.Offer<PlaybackFiles>(&playbackFiles_);
    // history_ has to exist before this point, since the document views, pane, commands and
    // factories below all take this reference.
    HistoryRegistry& registry = history_->Registry();
    documentViews_ = MakeDocumentViews(host, registry);
    host.Offer<DocumentViews>(documentViews_.get());
    // A history can change before the pane is made or after Qt has destroyed it. undoPane_ is null
    // in both cases, because a QPointer clears itself when its object goes.
    registry.SetChanged([this] {
        if (undoPane_)
            undoPane_->Refill();
    });
    PaneRegistration undoPane;
    undoPane.paneId = pane::UndoRedo;
    undoPane.captionKey = "ids_undoredo";
    undoPane.side = PaneSide::Right;
    // The pane is created when the host asks for its content. The module remembers it only through
    // the QPointer and does not delete it.
    undoPane.content = [this, &registry](QWidget* parent) -> QWidget* {
        undoPane_ = new UndoPane(registry, parent);
        return undoPane_;
    };
    host.AddPane(std::move(undoPane));
    RegisterUndoCommands(host, registry);
    host.AddMenuTable(kViewMenus);
    host.DeclareCommands(kViewCommands);
    host.SetStatusLayout(StatusLayout::Image, &ImageStatusPanes);
    RegisterGridParts(host);
    RegisterFactories(host, registry);
    RegisterHandedImageMessages(host);
    CommandRegistration paste;
    paste.id = cmd::ID_EDIT_PASTE_AS_NEW_FILE;
    paste.run = &PasteAsNewFile;
    // The clipboard is asked at every update, so the command follows what other programs put
    // there.
    paste.update = [] { return CommandState{ClipboardHasPicture(), false, {}}; };
    host.AddCommand(std::move(paste));
    // Repaints, error boxes and questions of the measurement layers go to their image windows.
    InstallMeasurementViewHooks();
}

void ViewModule::Stop() {
    // The test lets Stop run without a Start before it, or a second time. The offers become null
    // first, so that nobody can fetch a pointer to the objects deleted below.
    if (host_) {
        host_->Offer<ActiveDocument>(nullptr);
        host_->Offer<ImageWindows>(nullptr);
        host_->Offer<WindowDialogs>(nullptr);
        host_->Offer<LiveCompositeWindows>(nullptr);
        host_->Offer<PlaybackFiles>(nullptr);
        host_->Offer<DocumentViews>(nullptr);
    }
    host_ = nullptr;
    activeImage_.reset();
    windows_.reset();
    // The callback captures this module and touches the pane, so it is emptied before the history
    // is destroyed; no change made during the teardown can then call it.
    if (history_)
        history_->Registry().SetChanged({});
    history_.reset();
}
