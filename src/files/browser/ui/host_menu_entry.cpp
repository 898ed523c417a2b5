#include "files/browser/ui/host_menu_entry.h"

#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

#include <QAction>
#include <QMenu>

void AddHostCommandEntry(QMenu& menu, unsigned commandId) {
    ModuleHost* host = ActiveModuleHost();
    QAction* entry = menu.addAction(lngx_string(QStringLiteral("mnu_%1").arg(commandId)));
    if (!host) {
        entry->setEnabled(false);
        return;
    }
    host->Window().RefreshCommandStates();
    const QAction* main = host->Window().Action(commandId);
    entry->setEnabled(main && main->isEnabled());
    QObject::connect(entry, &QAction::triggered, [host, commandId] { host->Window().RunCommand(commandId); });
}
