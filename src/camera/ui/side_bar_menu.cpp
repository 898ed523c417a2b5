/*
 * Builds the side bar's context menu afresh for each right click and applies its commands to the
 * view's groups. Collapsing all, expanding all and rebuilding each end in SyncAreaOverlays, so the
 * overlays are brought in line only after the groups have changed. A rebuild starts from a message
 * handled by the module host and looks up the pane's view at that moment, so it does nothing while
 * there is no view.
 */
#include "camera/ui/side_bar_menu.h"

#include "camera/side_bar_groups.h"
#include "camera/ui/camera_pane_areas.h"
#include "camera/ui/camera_pane_state.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/side_bar_group.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/module_host.h"
#include "platform/preferences_sheet.h"
#include "sdk/lngx/lngx.h"

#include <QMenu>
#include <QPointer>

namespace {

// Does nothing when no host is active or the host offers no preferences sheet.
void OpenMiscPreferences() {
    if (ModuleHost* host = ActiveModuleHost())
        if (auto* sheet = host->Find<PreferencesSheetAccess>())
            sheet->Open(QStringLiteral("ids_misc"));
}

// The command id becomes both the object name and the data, so an entry can be found by number
// whatever the language of its text.
QAction* AddEntry(QMenu& menu, unsigned id, const QString& text) {
    QAction* action = menu.addAction(text);
    action->setObjectName(QString::number(id));
    action->setData(id);
    return action;
}

} // namespace

// SetCollapsed does not emit toggledByUser, so listeners to that signal hear nothing of a change
// made here.
void SetAllGroupsCollapsed(CameraSideBarView& view, bool collapsed) {
    view.cameraList()->SetCollapsed(collapsed);
    for (SideBarGroupBox* group : view.Groups())
        group->SetCollapsed(collapsed);
    SyncAreaOverlays();
}

// The caller owns the menu through the unique_ptr, although the view is also its Qt parent.
std::unique_ptr<QMenu> SideBarContextMenu(CameraSideBarView& view) {
    auto menu = std::make_unique<QMenu>(&view);
    QPointer<CameraSideBarView> target(&view);
    QObject::connect(AddEntry(*menu, cmd::ID_SIDEBAR_COLLAPSE_ALL, lngx_string("ids_collapseall")),
                     &QAction::triggered, &view, [target] {
                         if (target)
                             SetAllGroupsCollapsed(*target, true);
                     });
    QObject::connect(AddEntry(*menu, cmd::ID_SIDEBAR_EXPAND_ALL, lngx_string("ids_expandall")),
                     &QAction::triggered, &view, [target] {
                         if (target)
                             SetAllGroupsCollapsed(*target, false);
                     });
    menu->addSeparator();
    QObject::connect(
        AddEntry(*menu, cmd::ID_SIDEBAR_SETTINGS, lngx_string("ids_settings") + QStringLiteral("...")),
        &QAction::triggered, &view, [] { OpenMiscPreferences(); });
    return menu;
}

void InstallSideBarContextMenu(CameraSideBarView& view) {
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&view, &QWidget::customContextMenuRequested, &view, [&view](const QPoint& at) {
        const std::unique_ptr<QMenu> menu = SideBarContextMenu(view);
        // The requested point is in viewport coordinates, as for any Qt scroll area. exec returns
        // only once the menu has closed, so the menu can be freed right after it.
        menu->exec(view.viewport()->mapToGlobal(at));
    });
}

void RebuildSideBarGroups() {
    CameraSideBarView* view = CameraPaneView();
    if (!view)
        return;
    view->RebuildGroups(ShownSideBarGroups());
    // A new group box starts expanded, so the collapse state can be restored only after the groups
    // exist.
    view->RestoreCollapseState();
    SyncAreaOverlays();
}

void RegisterSideBarRebuild(ModuleHost& host) {
    host.SetMessageHandler(msg::MSG_REBUILD_CAMERA_GROUPS,
                           [](ScopeMessageEvent&) { RebuildSideBarGroups(); });
}
