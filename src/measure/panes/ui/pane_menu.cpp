/*
 * Builds the pane menu afresh for each right click on a dock's title, and relabels menus that
 * already exist. Both paths look up translations through one key table, so its order is the order
 * of the menu entries. A missing translation leaves the built-in label in place. The actions drive
 * the dock through a guarded pointer.
 */
#include "measure/panes/ui/pane_menu.h"

#include "sdk/lngx/lngx.h"

#include <QDockWidget>
#include <QMenu>
#include <QPointer>

namespace {

// The index is the contract: `LocalizePaneMenu` pairs key k with action k, and `MakePaneMenu`
// passes 0, 1 and 2.
const char* const kEntryKeys[] = {"ids_panefloating", "ids_panedocking", "ids_panehide"};

// The entry's translation; none when the table lacks it.
QString EntryText(const char* key) {
    // A lookup that gives back the key itself counts as missing.
    const QString text = lngx_string(key);
    return text == QLatin1String(key) ? QString() : text;
}

} // namespace

void LocalizePaneMenu(QMenu& menu) {
    if (lngx_current().name == u"en")
        return;
    const QList<QAction*> actions = menu.actions();
    // Stops at the shorter of the two lists, so further actions keep their text.
    for (qsizetype k = 0; k < actions.size() && k < qsizetype(std::size(kEntryKeys)); ++k)
        if (const QString text = EntryText(kEntryKeys[k]); !text.isEmpty())
            actions[k]->setText(text);
}

QMenu* MakePaneMenu(QDockWidget& dock) {
    auto* menu = new QMenu(&dock);
    QPointer<QDockWidget> pane(&dock);
    // The labels come from the translation table, English included; the built-in ones stand in
    // for a table without them.
    const auto label = [](int entry, const char* builtIn) {
        const QString text = EntryText(kEntryKeys[entry]);
        return text.isEmpty() ? QString::fromLatin1(builtIn) : text;
    };
    QAction* floating = menu->addAction(label(0, "&Floating"));
    floating->setCheckable(true);
    floating->setChecked(dock.isFloating());
    QObject::connect(floating, &QAction::triggered, menu, [pane] {
        if (pane)
            pane->setFloating(true);
    });
    QAction* docking = menu->addAction(label(1, "&Docking"));
    docking->setCheckable(true);
    docking->setChecked(!dock.isFloating());
    QObject::connect(docking, &QAction::triggered, menu, [pane] {
        if (pane)
            pane->setFloating(false);
    });
    QAction* hide = menu->addAction(label(2, "&Hide"));
    QObject::connect(hide, &QAction::triggered, menu, [pane] {
        if (pane)
            pane->close();
    });
    return menu;
}

void InstallPaneMenu(QDockWidget& dock) {
    dock.setContextMenuPolicy(Qt::CustomContextMenu);
    // The dock is also the context object, so the connection ends with it and the captured
    // reference stays valid.
    QObject::connect(&dock, &QWidget::customContextMenuRequested, &dock, [&dock](const QPoint& at) {
        // Over the contents the pane's own widgets decide; the title bar is above them.
        if (dock.widget() && at.y() >= dock.widget()->geometry().top())
            return;
        QMenu* menu = MakePaneMenu(dock);
        // Each right click makes a new menu as the dock's child; without this they would pile up
        // until the dock goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(dock.mapToGlobal(at));
    });
}
