#pragma once
// The module host: how the subsystems join the main window. The main window calls no subsystem;
// each subsystem offers a Module, and when the application starts it, the module registers with the
// host what it brings: commands with their update rules and looks, menu entries, docking panes, status panes,
// option pages, handlers of the main window's private messages, child-window factories, and its
// bodies of the start-up and shutdown steps. What one subsystem asks of another passes through typed
// services the host hands out: the main window's own (its child windows, the current video window,
// status texts, the activity word, the main toolbar's boxes) and those a module offers (the camera
// side bar, the measurement drawing). Widgets are only named here; the interface sits below every
// subsystem. A service one module offers another has a header of its own in the lowest folder that
// can hold it (docs/ARCHITECTURE.md lists them).

#include "platform/activity_flags.h"
#include "platform/child_frame_class.h"
#include "platform/command_declarations.h"
#include "platform/command_state.h"
#include "platform/menu_groups.h"
#include "platform/standing_save_answer.h"
#include "platform/status_layouts.h"

#include <QList>
#include <QObject>
#include <QString>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <typeindex>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class QWidget;
class ScopeMessageEvent;

class ModuleHost;

// One subsystem as the host sees it.
class Module {
public:
    virtual ~Module() = default;
    // Registers what the subsystem brings; called once, before the main window is made.
    virtual void Start(ModuleHost& host) = 0;
    // Releases what Start took besides its registrations (the host withdraws those itself).
    virtual void Stop() {}
};

// The start-up steps in the order they run. Every step leaves its name in the start-up trace; its
// body is what the application and the modules registered for it (nothing when nobody did).
enum class StartupStep : int {
    Runtime,
    Configuration,
    SingleInstance,
    IdentityLanguage,
    UiStyle,
    MemoryBudget,
    Splash,
    CaptureMarkers,
    CameraSdks,
    FirstSettings,
    Updater,
    EdfDispatcher,
    ProcessingLibrary,
    WorkspaceLayout,
    DpiSizes,
    FileFormatTable,
    MetadataFields,
    ImageFileOptions,
    FolderBrowser,
    MeasureModule,
    ImageEditHost,
    Targets,
    Magnification,
    MainWindow,
    WindowPlacement,
    SplashShown,
    Cameras,
    DeviceNotifications,
    NamingSettings,
    PageLayout,
    SplashFinish,
    CommandLine,
};
inline constexpr int kStartupStepCount = int(StartupStep::CommandLine) + 1;

// The shutdown steps in the order they run, after the main window is gone.
enum class ShutdownStep : int {
    MainWindowDestroyed,
    SaveQueue,
    MeasureSettings,
    FolderBrowser,
    ImageFileOptions,
    ExitSettings,
    ColorComposite,
    CaptureLibrary,
    Magnification,
    RecentFiles,
    EdfDispatcher,
    Updater,
    ProfileFlush,
};
inline constexpr int kShutdownStepCount = int(ShutdownStep::ProfileFlush) + 1;

// A step body; false ends the start-up (the program then exits with 1).
using StartupHandler = std::function<bool()>;
using ShutdownHandler = std::function<void()>;

// A command a module handles: run when chosen and the active child did not take it; its rule
// applied when the command states are refreshed. A command nobody handles is shown disabled. Its
// look (menu text, icon, tooltip, toolbar buttons) may come with it or from the module's declarations.
struct CommandRegistration {
    unsigned id = 0;
    std::function<void()> run;
    std::function<CommandState()> update; // null: enabled while registered
    CommandLook look = {};                // nothing set: the look declared elsewhere stays
};

// A status-bar pane a module adds at the end of the layouts it names; its texts are set through
// the status pane service, a double click runs the command of the same id.
struct StatusPaneRegistration {
    unsigned paneId = 0;
    std::uint32_t layouts = 0; // bit n: status layout n (Idle 0, Image 1, Video 2, ...)
    int width = 0;             // pixels at 96 DPI
};

// A page of the preferences: its caption and the widget that edits its settings.
struct OptionPageRegistration {
    const char* captionKey = nullptr; // translation key of the caption
    std::function<QWidget*(QWidget* parent)> page;
};

enum class PaneSide { Left, Right, Top, Bottom };

// A docking pane (ids in platform/pane_ids.h). The main window lays out its fixed panes (camera,
// folders, undo, histogram) itself and takes a registered pane's content for them; other ids become new
// panes.
struct PaneRegistration {
    int paneId = 0;
    const char* captionKey = nullptr; // translation key of the caption
    PaneSide side = PaneSide::Left;
    int tabWith = 0; // the pane whose tab group it joins; 0: none
    std::function<QWidget*(QWidget* parent)> content;
};

// Takes one private message of the main window before the main window's own handling.
using MessageHandler = std::function<void(ScopeMessageEvent& message)>;
// Makes the child window of one frame class for a resource id (icon and title). The returned window
// is not yet added to the MDI area.
using ChildFrameFactory = std::function<std::unique_ptr<QMdiSubWindow>(int resourceId)>;

// ---- services of the main window ------------------------------------------------------------------
// Each answers nothing (null, no effect) while no main window exists.

// The main window itself, its child windows and its commands.
class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;
    // The window: parent of boxes, receiver of posted messages.
    virtual QWidget* Widget() = 0;
    // The MDI children, in every tab group. The active one, also while the main window is inactive;
    // null when there is none.
    virtual QMdiSubWindow* ActiveChild() = 0;
    // Every child, in the order they were made.
    virtual QList<QMdiSubWindow*> Children() = 0;
    // Makes the child the active one and shows its tab.
    virtual void ActivateChild(QMdiSubWindow* child) = 0;
    // Calls `changed` with each newly active child (null: none is active) while `context` lives;
    // the connection is invalid while there is no main window.
    virtual QMetaObject::Connection FollowActiveChild(QObject* context,
                                                      std::function<void(QMdiSubWindow*)> changed) = 0;
    // A new child of the class, shown in the MDI area; null when none could be made.
    virtual QMdiSubWindow* CreateChildFrame(ChildFrameClass frameClass, int resourceId) = 0;
    // Shows a child made by its module (a window over a document made beforehand) as CreateChildFrame
    // shows the ones its factories make; null, the child gone, without a main window.
    virtual QMdiSubWindow* AddChildFrame(ChildFrameClass frameClass,
                                         std::unique_ptr<QMdiSubWindow> child) = 0;
    // Runs a command as a menu entry does.
    virtual void RunCommand(unsigned commandId) = 0;
    virtual QAction* Action(unsigned commandId) = 0;
    // A top-level menu by its translation key ("mnu_camera").
    virtual QMenu* Menu(const QString& key) = 0;
    // Applies the registered update rules to the menu entries and toolbar buttons.
    virtual void RefreshCommandStates() = 0;
    // The theme icon name of a command's image as declared; empty when it has none.
    virtual QString CommandIconName(unsigned commandId) = 0;
    // The zoom (numerator, denominator) that fits a picture of the size into the window area.
    virtual std::optional<std::pair<int, int>> FitZoom(QWidget* view, int width, int height, bool cover,
                                                       bool extended) = 0;
    // What the running Close All already answered for every modified window.
    virtual StandingSaveAnswer CloseAllAnswer() = 0;
};

// The one live-camera or video-file window.
class CurrentVideoFrame {
public:
    virtual ~CurrentVideoFrame() = default;
    virtual QMdiSubWindow* Get() = 0;
    virtual void Set(QMdiSubWindow* frame) = 0;
};

// Texts of the status bar's panes; nothing when the pane is not shown.
class StatusPaneTexts {
public:
    virtual ~StatusPaneTexts() = default;
    virtual void SetText(unsigned paneId, const QString& text) = 0;
    // The live stitching state's icon (status 0..4, 0 none) in its pane; nothing unless the live
    // stitching layout shows.
    virtual void SetStitchStatusIcon(int status) = 0;
    // The pane's tooltip.
    virtual void SetTooltip(unsigned paneId, const QString& text) = 0;
    // The pane's progress bar at `percent` of 100, made when the pane has none.
    virtual void SetProgress(unsigned paneId, int percent) = 0;
    // Switches the pane's progress bar off.
    virtual void EndProgress(unsigned paneId) = 0;
};

// The camera-side activity word (ActivityFlag bits).
class ActivityWordAccess {
public:
    virtual ~ActivityWordAccess() = default;
    virtual void Set(bool set, std::uint32_t bits) = 0;
    virtual std::uint32_t Value() = 0;
};

// The boxes and drop-down buttons of the main toolbar, by command id.
class MainToolbarBoxes {
public:
    virtual ~MainToolbarBoxes() = default;
    virtual QComboBox* Box(unsigned commandId) = 0;
    virtual QToolButton* Button(unsigned commandId) = 0;
    // Empties and refills the astronomy target box from the target list (nothing without the box).
    virtual void RefillTargetBox() = 0;
    // Shows the active image window's zoom in the zoom box.
    virtual void ShowZoom(int numerator, int denominator) = 0;
};

class ModuleHost {
public:
    virtual ~ModuleHost() = default;

    // Registrations; a later one for the same command, message or frame class replaces the earlier.
    virtual void AddCommand(CommandRegistration command) = 0;
    // How the module's commands show, those it registers and those its windows take
    // (platform/command_declarations.h); the main window builds its menu entries and toolbar buttons
    // from them.
    virtual void DeclareCommands(std::span<const CommandDeclaration> commands) = 0;
    virtual void AddPane(PaneRegistration pane) = 0;
    // The module's menu entries, one table (platform/menu_groups.h); the main window merges the
    // tables into its menus when it builds them.
    virtual void AddMenuTable(std::span<const MenuEntry> entries) = 0;
    virtual void AddStatusPane(StatusPaneRegistration pane) = 0;
    // The panes of a status layout the module's windows ask for (platform/status_layouts.h).
    virtual void SetStatusLayout(StatusLayout layout, StatusLayoutPanes panes) = 0;
    virtual void AddOptionPage(OptionPageRegistration page) = 0;
    // A null handler removes the message's handler.
    virtual void SetMessageHandler(int message, MessageHandler handler) = 0;
    // A null factory removes the class's factory.
    virtual void SetChildFrameFactory(ChildFrameClass frameClass, ChildFrameFactory factory) = 0;
    // Step bodies run in the order the modules were started.
    virtual void AddStartupStep(StartupStep step, StartupHandler body) = 0;
    virtual void AddShutdownStep(ShutdownStep step, ShutdownHandler body) = 0;
    // The task groups the activity word tells of each change.
    virtual void SetActivityTaskGroups(std::function<std::vector<ActivityTaskGroup>()> groups) = 0;

    // The main window's services.
    virtual MainWindowAccess& Window() = 0;
    virtual CurrentVideoFrame& VideoFrame() = 0;
    virtual StatusPaneTexts& StatusPanes() = 0;
    virtual ActivityWordAccess& Activity() = 0;
    virtual MainToolbarBoxes& Toolbar() = 0;

    // A module's service for the others; null withdraws it.
    template <class Service> void Offer(Service* service) {
        OfferService(std::type_index(typeid(Service*)), service ? std::any(service) : std::any());
    }
    // The offered service of that type, or null.
    template <class Service> Service* Find() const {
        const std::any* found = FindService(std::type_index(typeid(Service*)));
        return found && found->has_value() ? std::any_cast<Service*>(*found) : nullptr;
    }

protected:
    virtual void OfferService(std::type_index type, std::any service) = 0;
    virtual const std::any* FindService(std::type_index type) const = 0;
};

// The host of the running application: null before it exists. Code that no module start reaches
// (a camera window's session, a free function opening an image window) finds the services here.
ModuleHost* ActiveModuleHost();
void SetActiveModuleHost(ModuleHost* host);
