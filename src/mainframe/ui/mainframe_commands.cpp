// CMainFrame: the toolbar's buttons, drop-down menus and saved state, the right-click menus of the
// bars and tabs, the Windows and Customize dialogs, and the messages other windows send about them.

#include "mainframe/ui/mainframe.h"

#include "mainframe/bar_menus.h"
#include "mainframe/command_table.h"
#include "mainframe/main_host.h"
#include "mainframe/toolbar_merge.h"
#include "mainframe/ui/tab_groups.h"
#include "mainframe/ui/toolbar_boxes.h"
#include "mainframe/ui/toolbar_customize_dlg.h"
#include "mainframe/ui/windows_dialog.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "view/ui_styles.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

void AddItems(QMenu& menu, const std::vector<unsigned>& ids, const std::function<QString(unsigned)>& textOf,
              const std::function<QAction*(unsigned)>& actionFor) {
    for (unsigned id : ids) {
        if (id == 0) {
            menu.addSeparator();
            continue;
        }
        if (QAction* shared = actionFor(id)) {
            menu.addAction(shared);
            continue;
        }
        QAction* a = menu.addAction(textOf(id));
        a->setData(id);
    }
}

} // namespace

namespace {

// Empties the toolbar; the boxes, separators and text buttons it made go with their actions, the
// window's commands stay.
void ClearToolbar(QToolBar* toolbar) {
    for (QAction* a : toolbar->actions()) {
        toolbar->removeAction(a);
        if (a->parent() == toolbar)
            delete a;
    }
}

// A button is read out by its tooltip: a command without menu text would otherwise be named by its
// number.
void NameToolbarButton(QToolBar* toolbar, QAction* action) {
    if (QWidget* button = toolbar->widgetForAction(action); button && !action->toolTip().isEmpty())
        button->setAccessibleName(action->toolTip());
}

} // namespace

const CommandLook* CMainFrame::LookOf(unsigned commandId) const {
    if (const CommandLook* declared = host_.FindLook(commandId))
        return declared;
    return FrameCommandLook(commandId);
}

QString CMainFrame::CommandTextKey(unsigned commandId) const {
    const CommandLook* look = LookOf(commandId);
    return look && look->textKey ? QString::fromLatin1(look->textKey) : MenuKey(commandId);
}

// A command's menu text without its shortcut.
QString CMainFrame::CommandText(unsigned commandId) const {
    return SplitMenuText(lngx_string(CommandTextKey(commandId))).text;
}

std::vector<unsigned> CMainFrame::ShippedToolbar() const {
    std::vector<ToolbarEntry> entries = ToolbarEntriesOf(FrameCommandDeclarations(), astronomy_);
    const std::vector<CommandDeclaration> declared = host_.Declarations();
    const std::vector<ToolbarEntry> modules = ToolbarEntriesOf(declared, astronomy_);
    entries.insert(entries.end(), modules.begin(), modules.end());
    return MergeToolbarTables(entries);
}

void CMainFrame::FillToolbar(const std::vector<unsigned>& ids) {
    ClearToolbar(toolbar_);
    for (unsigned id : ids) {
        if (id == 0) {
            toolbar_->addSeparator();
            continue;
        }
        if (QComboBox* combo = boxes_->MakeBox(id, toolbar_)) {
            toolbar_->addWidget(combo)->setData(id);
            continue;
        }
        QAction* button = MakeAction(id);
        toolbar_->addAction(button);
        NameToolbarButton(toolbar_, button);
    }
    InstallDropMenus();
}

void CMainFrame::InstallDropMenus() {
    for (const ToolbarDropMenu& drop : ToolbarDropMenus(astronomy_)) {
        QAction* main = action(drop.command);
        auto* button = main ? qobject_cast<QToolButton*>(toolbar_->widgetForAction(main)) : nullptr;
        if (!button)
            continue; // not on the toolbar (customised away)
        auto* menu = new QMenu(lngx_string(drop.labelKey), button);
        menu->setObjectName(QStringLiteral("menu%1").arg(drop.command));
        if (drop.customObjects)
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillCustomObjectMenu(menu); });
        for (unsigned item : drop.items) {
            QAction* a = menu->addAction(CommandText(item));
            a->setData(item);
            connect(a, &QAction::triggered, this, [this, item] { RunCommand(item); });
        }
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// One item per user-defined object type, named by its command's rule, in the active window's state;
// a disabled "none" when there is no type.
void CMainFrame::FillCustomObjectMenu(QMenu* menu) {
    menu->clear();
    for (unsigned id = cmd::ID_MEASURE_OBJECT_TYPE_FIRST; id <= cmd::ID_MEASURE_OBJECT_TYPE_LAST; ++id) {
        const CommandRegistration* command = host_.FindCommand(id);
        const QString name = command && command->update ? command->update().text : QString();
        if (name.isEmpty())
            break;
        CommandState state;
        StateOf(id, &state);
        QAction* a = menu->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setData(id);
        a->setEnabled(state.enabled);
        a->setCheckable(true);
        a->setChecked(state.enabled && state.checked);
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    if (menu->isEmpty())
        menu->addAction(lngx_string("ids_none"))->setEnabled(false);
}

void CMainFrame::DropDownToolbarMenu(unsigned commandId) {
    QAction* a = action(commandId);
    auto* button = a && toolbar_ ? qobject_cast<QToolButton*>(toolbar_->widgetForAction(a)) : nullptr;
    if (button && button->menu())
        button->showMenu();
}

void CMainFrame::AddToolbarButton(unsigned commandId, QAction* before) {
    if (IsGeneratedCommand(commandId))
        return;
    QAction* command = MakeAction(commandId);
    if (!command->icon().isNull()) {
        toolbar_->insertAction(before, command);
        NameToolbarButton(toolbar_, command);
        return;
    }
    // A text button: its own short label, the command's menu entry unchanged.
    auto* textButton = new QAction(DroppedButtonLabel(command->text()), toolbar_);
    textButton->setData(commandId);
    textButton->setToolTip(command->toolTip());
    connect(textButton, &QAction::triggered, this, [this, commandId] { RunCommand(commandId); });
    toolbar_->insertAction(before, textButton);
    NameToolbarButton(toolbar_, textButton);
}

namespace {

std::vector<ToolbarButtonState> ButtonsOf(const QToolBar* toolbar) {
    std::vector<ToolbarButtonState> buttons;
    for (QAction* a : toolbar->actions())
        buttons.push_back({a->isSeparator() ? 0u : a->data().toUInt(), a->isVisible()});
    return buttons;
}

} // namespace

void CMainFrame::SaveToolbarState() {
    if (!toolbar_)
        return;
    const std::vector<ToolbarButtonState> buttons = ButtonsOf(toolbar_);
    if (IsToolbarAsShipped(ShippedToolbar(), buttons))
        settings::Remove(AppProfile(), settings::kToolbarButtons);
    else
        settings::Put(AppProfile(), settings::kToolbarButtons, ToolbarStateText(buttons));
}

void CMainFrame::RestoreToolbarState() {
    const QString saved = settings::Get(AppProfile(), settings::kToolbarButtons);
    if (saved.isEmpty())
        return;
    // Any command of the menus or the shipped toolbar may come back.
    std::vector<unsigned> known = ShippedToolbar();
    for (const auto& [id, a] : actions_)
        known.push_back(id);
    const std::vector<unsigned> ids = ToolbarButtonsFromText(saved, known);
    if (ids.empty())
        return;
    ClearToolbar(toolbar_);
    for (unsigned id : ids) {
        if (id == 0)
            toolbar_->addSeparator();
        else if (QComboBox* combo = boxes_->MakeBox(id, toolbar_))
            toolbar_->addWidget(combo)->setData(id);
        else
            AddToolbarButton(id, nullptr);
    }
    InstallDropMenus();
}

void CMainFrame::ResetToolbar() {
    FillToolbar(ShippedToolbar());
    settings::Remove(AppProfile(), settings::kToolbarButtons);
}

std::unique_ptr<QMenu> CMainFrame::BarContextMenu(QWidget* clicked) {
    BarMenuSpot spot = BarMenuSpot::Other;
    for (QWidget* w = clicked; w; w = w->parentWidget()) {
        if (w == toolbar_) {
            spot = BarMenuSpot::MainToolbar;
            break;
        }
        // The menu bar and the toolbar's dock area share the toolbar's parent: the main window.
        if (w == menuBar() || w == this) {
            spot = BarMenuSpot::ToolbarDock;
            break;
        }
        if (qobject_cast<QDockWidget*>(w))
            break;
    }
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("barmenu"));
    const auto textOf = [this](unsigned id) { return CommandText(id); };
    AddItems(*menu, BarContextMenuItems(astronomy_, spot), textOf, [this](unsigned id) -> QAction* {
        if (id == kResetToolbarCommand) {
            QAction* reset = new QAction(lngx_string("ids_toolbarreset"), nullptr);
            reset->setData(id);
            connect(reset, &QAction::triggered, this, [this] { RunCommand(cmd::ID_TOOLBAR_RESET); });
            return reset;
        }
        return MakeAction(id);
    });
    for (QAction* a : menu->actions())
        if (!a->parent())
            a->setParent(menu.get());
    return menu;
}

void CMainFrame::contextMenuEvent(QContextMenuEvent* event) {
    QWidget* clicked = childAt(event->pos());
    if (!clicked)
        clicked = this;
    for (QWidget* w = clicked; w && w != this; w = w->parentWidget()) {
        // Only the bars and pane captions have this menu; a pane's content keeps its own.
        if (auto* dock = qobject_cast<QDockWidget*>(w);
            dock && dock->widget() && dock->widget()->isAncestorOf(clicked))
            return;
        if (w == groups_ || w == statusBar())
            return;
    }
    std::unique_ptr<QMenu> menu = BarContextMenu(clicked);
    menu->exec(event->globalPos());
}

std::unique_ptr<QMenu> CMainFrame::TabContextMenu() {
    QMdiSubWindow* active = groups_->Current();
    if (!active)
        return nullptr;
    const ChildFrameClass kind = FrameClassOf(active);
    const bool imageWindow = IsScopeFrameClass(kind);
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("tabmenu"));
    AddItems(
        *menu, TabContextMenuItems(imageWindow, groups_->AllowedMoves()),
        [this](unsigned id) { return CommandText(id); }, [this](unsigned id) { return MakeAction(id); });
    return menu;
}

void CMainFrame::InstallTabMenu(QMdiArea* group) {
    if (auto* tabs = group->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
        tabs->installEventFilter(this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    auto* tabs = qobject_cast<QTabBar*>(watched);
    if (!tabs || event->type() != QEvent::ContextMenu)
        return QMainWindow::eventFilter(watched, event);
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    // The tab under the pointer becomes the active window; its menu follows. A group lists its
    // windows in tab order.
    auto* group = qobject_cast<QMdiArea*>(tabs->parentWidget());
    const QList<QMdiSubWindow*> windows = group ? group->subWindowList() : QList<QMdiSubWindow*>{};
    if (const int tab = tabs->tabAt(menuEvent->pos()); tab >= 0 && tab < windows.size())
        groups_->Activate(windows.at(tab));
    if (std::unique_ptr<QMenu> menu = TabContextMenu())
        menu->exec(menuEvent->globalPos());
    return true;
}

void CMainFrame::OpenCustomizeDialog() {
    auto* dialog = new CMFCToolBarsCustomizeDialogEx(
        menuBar(), toolbar_, [this](unsigned id, QAction* before) { AddToolbarButton(id, before); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void CMainFrame::OpenWindowsDialog() {
    CMFCWindowsManagerDialogEx dialog(
        groups_, [this](QMdiSubWindow*) { RunCommand(cmd::ID_FILE_SAVE); }, this);
    dialog.exec();
}

void CMainFrame::OnApplicationDeactivated() {
    // Whatever a view was doing with the mouse ends when the application loses the input.
    for (QWidget* w : findChildren<QWidget*>())
        SendScopeMessage(w, msg::MSG_CANCEL_MOUSE);
}

bool CMainFrame::HandleFrameMessage(ScopeMessageEvent& m) {
    switch (m.message()) {
    case msg::MSG_MAGNIFICATION_CHANGED:
        boxes_->FillMagnificationCombo(m.wParam() != 0);
        boxes_->SelectMagnificationUnit();
        // The camera window follows through its module's handler.
        if (const MessageHandler handler = host_.HandlerFor(m.message()))
            handler(m);
        return true;
    case msg::MSG_UNITS_CHANGED:
        boxes_->FillUnitCombo(m.wParam() == msg::UnitsChangeTable);
        return true;
    case msg::MSG_UPDATE_COMMAND_UI:
        RefreshCommandStates();
        return true;
    case msg::MSG_OVERLAY_CHANGED:
        if (currentVideoFrame_)
            PostScopeMessage(currentVideoFrame_->widget() ? currentVideoFrame_->widget() : currentVideoFrame_,
                             m.message(), m.wParam(), m.lParam());
        return true;
    default:
        return false;
    }
}

void CMainFrame::RefreshThemeColors() {
    // The MDI area behind the tabs: a darker shade of the style's background.
    if (groups_) {
        groups_->SetBackground(IsDarkStyle() ? QBrush(QColor(0x30, 0x30, 0x30))
                                             : palette().brush(QPalette::Dark));
        // Tabs of the dark style take the four greys; the others the palette's own.
        QPalette p;
        if (IsDarkStyle()) {
            p.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
            p.setColor(QPalette::Button, QColor(0x50, 0x50, 0x50));
            p.setColor(QPalette::Light, QColor(0x60, 0x60, 0x60));
            p.setColor(QPalette::Dark, QColor(0x30, 0x30, 0x30));
        }
        groups_->SetTabPalette(p);
    }
    for (QWidget* w : findChildren<QWidget*>())
        w->update();
    update();
}
