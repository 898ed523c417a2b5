/*
 * Builds pop-up menu entries that mirror commands and submenus of the active module host's main
 * window. Their state is copied once, while the pop-up is being filled, and a click goes back to
 * the main window, which does the work.
 */
#include "files/browser/ui/host_menu_entry.h"

#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

#include <QAction>
#include <QMenu>

void AddHostCommandEntry(QMenu& menu, unsigned commandId) {
    ModuleHost* host = ActiveModuleHost();
    QAction* entry = menu.addAction(lngx_string(QStringLiteral("mnu_%1").arg(commandId)));
    if (!host) {
        // Without a host the entry still shows, but greyed and connected to nothing.
        entry->setEnabled(false);
        return;
    }
    // Refreshed first, because the enabled flag is read only once, just below.
    host->Window().RefreshCommandStates();
    const QAction* main = host->Window().Action(commandId);
    entry->setEnabled(main && main->isEnabled());
    QObject::connect(entry, &QAction::triggered, [host, commandId] { host->Window().RunCommand(commandId); });
}

void AddCompositeEntries(QMenu& menu) {
    for (unsigned id :
         {cmd::ID_COMPOSITE_STITCH, cmd::ID_COMPOSITE_EDF, cmd::ID_COMPOSITE_HDR, cmd::ID_COMPOSITE_COLOR})
        AddHostCommandEntry(menu, id);
}

void AddHostSubmenu(QMenu& menu, const QString& objectName) {
    ModuleHost* host = ActiveModuleHost();
    QWidget* window = host ? host->Window().Widget() : nullptr;
    QMenu* source = window ? window->findChild<QMenu*>(objectName) : nullptr;
    if (!source)
        return;
    emit source->aboutToShow(); // the main window's menu fills itself anew as it opens
    QMenu* copy = menu.addMenu(source->title());
    copy->setObjectName(objectName);
    for (QAction* entry : source->actions()) {
        if (entry->isSeparator()) {
            copy->addSeparator();
            continue;
        }
        QAction* item = copy->addAction(entry->text());
        item->setEnabled(entry->isEnabled());
        // The source action is the receiver, so Qt drops this connection if the main window
        // deletes that action.
        QObject::connect(item, &QAction::triggered, entry, &QAction::trigger);
    }
}
