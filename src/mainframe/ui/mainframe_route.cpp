// CMainFrame: the one route of a command. The active child window sees it first, then the commands
// the modules registered, then the window's own. The same order decides each entry's state: the
// child's, else the module's update rule, else the window's own; a command nobody handles is
// disabled.

#include "mainframe/ui/mainframe.h"

#include "mainframe/command_table.h"
#include "mainframe/help_document.h"
#include "mainframe/main_host.h"
#include "mainframe/startup_rules.h"
#include "mainframe/ui/help_contents.h"
#include "mainframe/ui/preferences_command.h"
#include "mainframe/ui/tab_groups.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/pane_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <QWidgetAction>

namespace {

// The active child's command handling: the child frame, else its content.
const ChildCommandTarget* CommandTargetOf(const QMdiSubWindow* child) {
    if (!child)
        return nullptr;
    if (auto* target = dynamic_cast<const ChildCommandTarget*>(child))
        return target;
    return dynamic_cast<const ChildCommandTarget*>(child->widget());
}

} // namespace

void CMainFrame::BuildOwnCommands() {
    const auto always = [] { return true; };
    const auto add = [this, always](unsigned id, std::function<void()> run,
                                    std::function<bool()> enabled = nullptr) {
        own_[id] = {std::move(run), enabled ? std::move(enabled) : always};
    };
    // The pane toggles; a pane no module brought has nothing to toggle.
    const std::pair<unsigned, int> paneToggles[] = {
        {cmd::ID_VIEW_CAMERA, pane::Camera},        {cmd::ID_VIEW_FOLDERS, pane::Folders},
        {cmd::ID_VIEW_UNDO, pane::UndoRedo},        {cmd::ID_VIEW_HISTOGRAM, pane::Histogram},
        {cmd::ID_VIEW_HISTOGRAM2, pane::Histogram}, {cmd::ID_VIEW_MEASURE_SHEET, pane::MeasureSheet},
        {cmd::ID_VIEW_LAYER, pane::Layers},         {cmd::ID_VIEW_PROPERTY, pane::Properties},
    };
    for (const auto& [id, paneId] : paneToggles)
        add(
            id, [this, paneId = paneId] { TogglePane(paneId); },
            [this, paneId = paneId] { return pane(paneId) != nullptr; });
    add(cmd::ID_CLOSE_ALL, [this] { CloseImageWindows(nullptr); });
    add(cmd::ID_CLOSE_ALL_BUT_THIS, [this] { CloseImageWindows(groups_->Current()); });
    add(cmd::ID_CLOSE_WINDOW, [this] {
        if (QMdiSubWindow* active = groups_->Current())
            active->close();
    });
    // The tab groups: each command only where its move is possible.
    const auto groupCommand = [this, &add](unsigned id, std::uint32_t move, std::function<void()> run) {
        add(id, std::move(run), [this, move] { return (groups_->AllowedMoves() & move) != 0; });
    };
    groupCommand(cmd::ID_NEW_HORIZONTAL_TAB_GROUP, kNewHorizontalGroup,
                 [this] { groups_->NewGroup(TabGroupSplit::Stacked); });
    groupCommand(cmd::ID_NEW_VERTICAL_TAB_GROUP, kNewVerticalGroup,
                 [this] { groups_->NewGroup(TabGroupSplit::SideBySide); });
    groupCommand(cmd::ID_MOVE_TO_NEXT_TAB_GROUP, kMoveToNextGroup, [this] { groups_->MoveToGroup(1); });
    groupCommand(cmd::ID_MOVE_TO_PREVIOUS_TAB_GROUP, kMoveToPreviousGroup,
                 [this] { groups_->MoveToGroup(-1); });
    add(cmd::ID_APP_EXIT, [this] { close(); });
    add(cmd::ID_PREFERENCES, [this] { preferences_->Open(preferences_->FirstCaption()); });
    add(cmd::ID_GRID_SETTINGS, [this] { preferences_->Open(QStringLiteral("ids_grids")); });
    add(
        cmd::ID_HELP_CONTENTS, [this] { OpenHelpContents(this, ProgramHelpPdf()); },
        [] { return !ProgramHelpPdf().isEmpty(); });
    add(cmd::ID_CUSTOMIZE_TOOLBAR, [this] { OpenCustomizeDialog(); });
    add(cmd::ID_TOOLBAR_RESET, [this] { AskAndResetToolbar(); });
    add(cmd::ID_WINDOWS_DIALOG, [this] { OpenWindowsDialog(); });
    // The workspace layout goes back to the program's own at the next start.
    add(cmd::ID_RESET_LAYOUT, [this] {
        settings::Put(AppProfile(), settings::kResetLayout, static_cast<int>(kResetLayoutRequest));
        QMessageBox::information(this, QString(), lngx_string("ids_resetlayout"));
    });
    // A measuring tool no image window took: the button's menu of variants opens.
    for (unsigned tool : {cmd::ID_MEASURE_CIRCLE, cmd::ID_MEASURE_ANNULUS, cmd::ID_MEASURE_TWO_CIRCLES,
                          cmd::ID_MEASURE_VERTICAL, cmd::ID_MEASURE_ELLIPSE, cmd::ID_MEASURE_RECTANGLE,
                          cmd::ID_MEASURE_ANGLE, cmd::ID_MEASURE_CUSTOM_OBJECT})
        add(tool, [this, tool] { DropDownToolbarMenu(tool); });
}

void CMainFrame::AskAndResetToolbar() {
    const bool reset = resetHook_
                           ? resetHook_()
                           : QMessageBox::warning(this, QString(), lngx_string("ids_resetask"),
                                                  QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    if (reset)
        ResetToolbar();
}

void CMainFrame::RunCommand(unsigned id) {
    // The active child sees the command first, as the window system routes commands.
    if (QMdiSubWindow* active = groups_ ? groups_->Current() : nullptr) {
        QWidget* target = active->widget() ? active->widget() : active;
        if (SendScopeMessage(target, msg::MSG_COMMAND, id, 0))
            return;
    }
    if (const CommandRegistration* command = host_.FindCommand(id); command && command->run) {
        const std::function<void()> run = command->run; // the command may replace itself
        run();
        return;
    }
    if (const auto own = own_.find(id); own != own_.end()) {
        const std::function<void()> run = own->second.run;
        run();
    }
}

CMainFrame::CommandSource CMainFrame::StateOf(unsigned id, CommandState* state) const {
    if (const ChildCommandTarget* child = CommandTargetOf(groups_ ? groups_->Current() : nullptr))
        if (const std::optional<CommandState> childState = child->CommandStateOf(id)) {
            *state = *childState;
            return CommandSource::ActiveChild;
        }
    if (const CommandRegistration* command = host_.FindCommand(id); command && command->run) {
        if (!command->update) {
            *state = CommandState{true, false, {}};
            return CommandSource::ModuleWithoutRule;
        }
        *state = command->update();
        return CommandSource::ModuleRule;
    }
    if (const auto own = own_.find(id); own != own_.end()) {
        *state = CommandState{own->second.enabled(), false, {}};
        return CommandSource::MainWindow;
    }
    *state = CommandState{};
    return CommandSource::None;
}

bool CMainFrame::IsCommandHandled(unsigned commandId) const {
    CommandState ignored;
    return StateOf(commandId, &ignored) != CommandSource::None;
}

void CMainFrame::ApplyCommandState(unsigned id, QAction* a) const {
    CommandState state;
    const CommandSource source = StateOf(id, &state);
    // While a modal dialog runs the window is out of reach, as its commands' targets are (the active
    // child is null then): entries stay grey until the dialog ends.
    a->setEnabled(state.enabled && !blockedByModal_);
    // Pane toggles follow their pane's visibility; the rest follow their rule. A ruled command shows
    // its check mark (a pressed toolbar button) from the first time its rule reports one.
    const bool ruled = source == CommandSource::ActiveChild || source == CommandSource::ModuleRule;
    if (ruled && state.checked && !a->isCheckable())
        a->setCheckable(true);
    if (ruled && a->isCheckable())
        a->setChecked(state.checked);
    if (ruled && !state.text.isEmpty())
        a->setText(SplitMenuText(state.text).text);
}

// Every entry that names its command: the window's actions, the entries others put into the menus
// (the camera list, the recent files, a command alone in the menu bar) and the toolbar's.
void CMainFrame::RefreshCommandStates() {
    for (const auto& [id, a] : actions_)
        ApplyCommandState(id, a);
    for (QAction* a : ForeignMenuEntries())
        ApplyCommandState(a->data().toUInt(), a);
    RefreshToolbarStates();
}

void CMainFrame::RefreshShortcutStates() {
    for (const auto& [id, a] : actions_)
        if (!a->shortcuts().isEmpty())
            ApplyCommandState(id, a);
    for (QAction* a : ForeignMenuEntries())
        if (!a->shortcuts().isEmpty())
            ApplyCommandState(a->data().toUInt(), a);
}

std::vector<QAction*> CMainFrame::ForeignMenuEntries() const {
    std::vector<QAction*> entries;
    const std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions)
            if (a->menu())
                collect(a->menu()->actions());
            else if (!a->isSeparator() && a->data().toUInt() != 0 && action(a->data().toUInt()) != a)
                entries.push_back(a);
    };
    collect(menuBar()->actions());
    return entries;
}

// The toolbar's own actions (text buttons) and the entries of its drop-down menus; the boxes keep
// their own states.
void CMainFrame::RefreshToolbarStates() {
    if (!toolbar_)
        return;
    const QList<QAction*> buttons = toolbar_->actions();
    std::vector<QAction*> entries(buttons.begin(), buttons.end());
    for (const QMenu* drop : toolbar_->findChildren<QMenu*>())
        for (QAction* a : drop->actions())
            entries.push_back(a);
    for (QAction* a : entries)
        if (const unsigned id = a->data().toUInt();
            id != 0 && !a->isSeparator() && !qobject_cast<QWidgetAction*>(a))
            ApplyCommandState(id, a);
}
