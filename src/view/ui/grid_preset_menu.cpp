/*
 * Fills the Preset submenu from the saved presets and hooks it into the View menu. Each entry
 * carries its command number as data, and a click passes that number to the main window's
 * RunCommand. The entries are rebuilt on each opening, so changes to the list need no
 * notification.
 */
#include "view/ui/grid_preset_menu.h"

#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"
#include "view/grid_presets.h"

#include <QMenu>

void FillGridPresetMenu(QMenu& menu) {
    menu.clear();
    const std::vector<QString> texts = PresetMenuTexts(TheGridPresets());
    for (std::size_t n = 0; n < texts.size(); ++n) {
        // Commands are consecutive: the entry at n = 3 gets ID_GRID_NO_PRESET + 3, so the order of
        // the texts decides what a click runs.
        const int id = int(cmd::ID_GRID_NO_PRESET) + int(n);
        QAction* preset = menu.addAction(texts[n]);
        preset->setData(id);
        preset->setObjectName(QString::number(id));
    }
    if (texts.empty()) {
        QAction* none = menu.addAction(lngx_string("ids_none"));
        none->setData(int(cmd::ID_GRID_NO_PRESET));
        none->setObjectName(QString::number(cmd::ID_GRID_NO_PRESET));
        none->setEnabled(false);
    }
}

void AddGridPresetMenu(ModuleHost& host) {
    QMenu* view = host.Window().Menu(QStringLiteral("mnu_view"));
    QAction* addPreset = host.Window().Action(cmd::ID_GRID_ADD_PRESET);
    if (!view || !addPreset || !view->actions().contains(addPreset))
        return;
    auto* presets = new QMenu(lngx_string("ids_rulerpreset"), view);
    presets->setObjectName(QStringLiteral("ids_rulerpreset"));
    presets->menuAction()->setObjectName(QStringLiteral("ids_rulerpreset"));
    const QList<QAction*> entries = view->actions();
    const qsizetype at = entries.indexOf(addPreset) + 1;
    // A null position appends, which covers Add Preset being the last entry.
    view->insertMenu(at < entries.size() ? entries[at] : nullptr, presets);
    FillGridPresetMenu(*presets);
    QObject::connect(presets, &QMenu::aboutToShow, presets, [&host, presets] {
        // Refilling comes first, because it creates new actions whose states then have to be
        // refreshed.
        FillGridPresetMenu(*presets);
        host.Window().RefreshCommandStates();
    });
    QObject::connect(presets, &QMenu::triggered, presets, [&host, presets](QAction* action) {
        if (action->parent() == presets && action->isEnabled())
            host.Window().RunCommand(unsigned(action->data().toInt()));
    });
}
