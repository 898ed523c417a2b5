#pragma once
// CMainFrame: the one main window. Menu bar, main toolbar, status bar, docking panes and the tab
// groups of tabbed MDI areas (MdiTabGroups); every child window is made through CreateChildFrame; the
// activity word, the status layouts and Close All live here. The window calls no subsystem: it reads what the
// modules registered with the module host (commands, menu entries, panes, status panes, message handlers,
// child-window factories), routes every command (mainframe_route.cpp) and serves the host's
// main-window services while it is the process's main window.

#include "mainframe/activity.h"
#include "mainframe/close_windows.h"
#include "mainframe/fit_zoom.h"
#include "mainframe/status_layout.h"
#include "platform/command_declarations.h"
#include "platform/command_state.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CMFCStatusBarMoreClick;
class GlobalHotKeys;
class MainHost;
class MdiTabGroups;
class PaneAutoHide;
class ToolbarBoxSet;
class ScopeMessageEvent;
class MainWindowServices;
class PreferencesOpener;
class QComboBox;
class QDockWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Reads its registrations from the process's module host.
    explicit CMainFrame(bool astronomy);
    ~CMainFrame() override;

    // Window creation (menus, bars, panes, hot keys); false when a required part cannot be made.
    bool Create();

    // The first tab group (the only one until the user makes another) and all of them.
    QMdiArea* mdiArea() const;
    MdiTabGroups* tabGroups() const { return groups_; }
    CMFCStatusBarMoreClick* statusBarEx() const { return status_; }
    QToolBar* mainToolBar() const { return toolbar_; }
    ToolbarBoxSet& toolbarBoxes() const { return *boxes_; }
    QDockWidget* pane(int paneId) const;
    // The panes hidden to a window edge.
    PaneAutoHide& autoHide() const { return *autoHide_; }
    QAction* action(unsigned commandId) const;
    StatusLayout statusLayout() const { return statusState_.current(); }

    QMdiSubWindow* CreateChildFrame(ChildFrameClass frameClass, int resourceId);
    // Takes a child made elsewhere into the MDI area as CreateChildFrame does its factories' ones.
    QMdiSubWindow* AddChildFrame(ChildFrameClass frameClass, std::unique_ptr<QMdiSubWindow> child);
    ChildFrameClass FrameClassOf(const QMdiSubWindow* child) const;
    void CloseImageWindows(QMdiSubWindow* keep);

    std::uint32_t activity() const { return activity_.value(); }
    void SetActivityFlags(bool set, std::uint32_t bits);

    // The current live-camera or video-file window (null when none).
    QMdiSubWindow* currentVideoFrame() const { return currentVideoFrame_; }
    void setCurrentVideoFrame(QMdiSubWindow* frame) { currentVideoFrame_ = frame; }

    // Pane texts written by the active window's update handlers; nothing when the pane is not shown.
    void SetStatusPaneText(unsigned paneId, const QString& text);
    void SetZoomText(int numerator, int denominator);
    void SetStitchStatusIcon(int state);
    ZoomRatio ComputeFitZoom(QWidget* view, int width, int height, bool cover, bool extended) const;

    // Opens the menu of a toolbar button that has one, as a click on its arrow does; else nothing.
    void DropDownToolbarMenu(unsigned commandId);
    // The right-click menu of the bars: over the main toolbar, its dock or the menu bar, or elsewhere
    // (a pane caption). Returned for tests; exec shows it at the point.
    std::unique_ptr<QMenu> BarContextMenu(QWidget* clicked);
    // The menu of the active tab; its tab-group items only where the move is possible.
    std::unique_ptr<QMenu> TabContextMenu();
    // Puts the buttons of these commands on the toolbar (0: separator), replacing what it holds.
    void FillToolbar(const std::vector<unsigned>& ids);
    // The toolbar of the configuration as shipped: the window's own buttons and those the modules
    // declared, merged by group (0: separator).
    std::vector<unsigned> ShippedToolbar() const;
    // A command's declared look, the modules' or the window's own; null when nobody declared one.
    const CommandLook* LookOf(unsigned commandId) const;
    // The translation key of a command's menu text.
    QString CommandTextKey(unsigned commandId) const;
    // The toolbar as shipped; its saved state goes.
    void ResetToolbar();
    // Adds a command's button before an action of the toolbar (null: at the end).
    void AddToolbarButton(unsigned commandId, QAction* before);
    // Keeps the toolbar's buttons in the profile unless they are the shipped ones.
    void SaveToolbarState();
    void RestoreToolbarState();
    // For tests: the answer of the toolbar reset question instead of a message box.
    void setResetQuestionHook(std::function<bool()> hook) { resetHook_ = std::move(hook); }

    // After a UI style change: the window's own colours (the MDI background, the tabs) and a
    // repaint of every custom-drawn child.
    void RefreshThemeColors();

    // Runs a command by id as a menu, toolbar or pane double click does: the active child first, then
    // the modules' registrations, then the window's own commands.
    void RunCommand(unsigned commandId);
    // Gives every menu entry and toolbar button the state of whoever handles its command, in the
    // same order; a command nobody handles is disabled.
    void RefreshCommandStates();
    // Whether the active child, a module or the window itself handles the command.
    bool IsCommandHandled(unsigned commandId) const;
    // The services this window gives the module host.
    MainWindowServices& services() const { return *services_; }
    // For tests: the save prompt's answer instead of a modal dialog.
    void setPromptSaveHook(std::function<PromptSaveAnswer()> hook) { promptHook_ = std::move(hook); }
    bool hotKeyActive(int key) const;
    // A pressed global hot key: the camera-window key activates the camera window; the snapshot key
    // goes to the registered handler of MSG_HOTKEY (Capture Image without one).
    void OnHotKey(int key);

signals:
    // The user asked to close and every window agreed; the window is about to close.
    void closeAccepted();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildMenus();
    bool BuildToolbar();
    void BuildStatusBar();
    void BuildPanes();
    // A docking pane with the content a module registered for it, or an empty surface.
    QDockWidget* MakePane(int paneId, const char* captionKey, Qt::DockWidgetArea side);
    QAction* MakeAction(unsigned id);
    // A command's menu text without its shortcut.
    QString CommandText(unsigned commandId) const;
    void RemoveHelpContentsWhenNoHelp(QMenu* help, QAction* helpTop);
    QString CaptionText() const;
    void OnStatusMessage(int message, long long wParam);
    void BuildStatusPanes(StatusLayout layout);
    void OnPaneDoubleClicked(unsigned id);
    void OnPaneMenu(unsigned id, QPoint globalPos);
    void ShowPane(int which);
    void TogglePane(int paneId);
    bool HasModifiedImageView() const;
    void OnSubWindowActivated(QMdiSubWindow* window);
    // The window's own commands, and who decides a command's state.
    void BuildOwnCommands();
    void AskAndResetToolbar();
    enum class CommandSource { ActiveChild, ModuleRule, ModuleWithoutRule, MainWindow, None };
    CommandSource StateOf(unsigned id, CommandState* state) const;
    void ApplyCommandState(unsigned id, QAction* action) const;
    // The toolbar's buttons alone: they show their states without a menu opening.
    void RefreshToolbarStates();
    // The entries that have a shortcut, at each key press: a shortcut acts as its command's state is
    // at that moment.
    void RefreshShortcutStates();
    // The menu entries others put into the menus (the camera list, the recent files), which are not
    // the window's own actions.
    std::vector<QAction*> ForeignMenuEntries() const;
    // Entries the modules add to the menus the command table built.
    // Messages of the toolbar, the tabs and the dialogs of this window.
    bool HandleFrameMessage(ScopeMessageEvent& message);
    void InstallDropMenus();
    void FillCustomObjectMenu(QMenu* menu);
    void InstallTabMenu(QMdiArea* group);
    void OnApplicationDeactivated();
    void OpenCustomizeDialog();
    void OpenWindowsDialog();

    MainHost& host_;
    std::unique_ptr<MainWindowServices> services_;
    std::unique_ptr<PreferencesOpener> preferences_;
    bool astronomy_;
    MdiTabGroups* groups_ = nullptr;
    PaneAutoHide* autoHide_ = nullptr;
    CMFCStatusBarMoreClick* status_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    ToolbarBoxSet* boxes_ = nullptr;
    std::function<bool()> resetHook_;
    std::map<unsigned, QAction*> actions_;
    struct OwnCommand {
        std::function<void()> run;
        std::function<bool()> enabled;
    };
    std::map<unsigned, OwnCommand> own_;
    std::map<int, QDockWidget*> panes_;
    ActivityWord activity_;
    StatusLayoutState statusState_;
    QMdiSubWindow* currentVideoFrame_ = nullptr;
    QMdiSubWindow* lastActive_ = nullptr;
    std::map<const QMdiSubWindow*, ChildFrameClass> childClasses_;
    std::unique_ptr<GlobalHotKeys> hotKeys_;
    int lastStitchSlot_ = 0;
    std::map<unsigned, unsigned> paneCommands_;           // status pane id -> command of a double click
    std::map<unsigned, std::vector<unsigned>> paneMenus_; // status pane id -> its right-click menu
    std::function<PromptSaveAnswer()> promptHook_;
    // A modal window blocks this one: no menu entry or button may start a command meanwhile.
    bool blockedByModal_ = false;
};

// The process-wide main window (null before it exists and after it is gone).
CMainFrame* MainFrame();
void SetMainFrame(CMainFrame* frame);

// Acts on the one main window; nothing without one.
void SetActivityFlags(bool set, std::uint32_t bits);

// Posts MSG_OPEN_PATH with a copy of the path to the main window, which owns the copy.
void PostOpenPath(const QString& path);
