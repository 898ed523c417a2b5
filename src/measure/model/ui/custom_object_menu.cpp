/*
 * Adds a submenu of the user's object types to the measure menu and rebuilds it whenever it is
 * about to open, so changed types, availability and check marks show up. An entry's command id
 * comes from its place in the type list, and choosing it runs that command in the main window.
 */
#include "measure/model/ui/custom_object_menu.h"

#include "document/image_window.h"
#include "measure/model/user_lists.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

#include <QMenu>

namespace {

ImageWindow* ActiveView(ModuleHost& host) {
    auto* windows = host.Find<ImageWindows>();
    return windows ? windows->Current() : nullptr;
}

void FillCustomObjectMenu(ModuleHost& host, QMenu& menu) {
    menu.clear();
    const ImageWindow* view = ActiveView(host);
    // Ids run in list order, so the third type gets the first id plus 2; types beyond the last id
    // get no entry.
    unsigned id = cmd::ID_MEASURE_OBJECT_TYPE_FIRST;
    for (const CustomObjectType& type : MeasureLists().objectTypes) {
        if (id > cmd::ID_MEASURE_OBJECT_TYPE_LAST)
            break;
        // The entries carry no command id: the main window's state refresh would put the type's
        // name back unescaped.
        QAction* entry = menu.addAction(QString(type.name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        const bool enabled = view && view->IsCommandEnabled(int(id));
        entry->setEnabled(enabled);
        entry->setCheckable(true);
        // The enabled test comes first because it is false without a view, which keeps the null
        // pointer from being used.
        entry->setChecked(enabled && view->IsCommandChecked(int(id)));
        // The id is captured by value since the loop goes on counting; the host is held by
        // reference and must outlive the menu.
        QObject::connect(entry, &QAction::triggered, &menu, [&host, id] { host.Window().RunCommand(id); });
        ++id;
    }
    if (menu.isEmpty())
        menu.addAction(lngx_string("ids_none"))->setEnabled(false);
}

} // namespace

void HookCustomObjectMenu(ModuleHost& host) {
    QMenu* measure = host.Window().Menu(QStringLiteral("mnu_measure"));
    if (!measure)
        return;
    auto* submenu = new QMenu(lngx_string("mnu_measure_custom"), measure);
    submenu->setObjectName(QStringLiteral("mnu_measure_custom"));
    submenu->menuAction()->setObjectName(QStringLiteral("mnu_measure_custom"));
    // After the drawing tools, before the separator above Calibrate....
    const QList<QAction*> actions = measure->actions();
    const qsizetype calibrate = actions.indexOf(host.Window().Action(cmd::ID_MEASURE_CALIBRATE));
    // With Calibrate at index 9, the submenu goes before action 8. If Calibrate is absent or
    // first, the null action appends it at the end.
    QAction* before = calibrate > 0 ? actions[calibrate - 1] : nullptr;
    measure->insertMenu(before, submenu);
    FillCustomObjectMenu(host, *submenu);
    QObject::connect(submenu, &QMenu::aboutToShow, submenu,
                     [&host, submenu] { FillCustomObjectMenu(host, *submenu); });
}
