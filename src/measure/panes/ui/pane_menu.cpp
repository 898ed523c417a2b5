#include "measure/panes/ui/pane_menu.h"

#include "sdk/lngx/lngx.h"

#include <QDockWidget>
#include <QMenu>
#include <QPointer>

void LocalizePaneMenu(QMenu& menu) {
    if (lngx_current().name == u"en")
        return;
    static const char* const keys[] = {"ids_panefloating", "ids_panedocking", "ids_panehide"};
    const QList<QAction*> actions = menu.actions();
    for (qsizetype k = 0; k < actions.size() && k < qsizetype(std::size(keys)); ++k) {
        const QString text = lngx_string(keys[k]);
        if (!text.isEmpty() && text != QLatin1String(keys[k]))
            actions[k]->setText(text);
    }
}

QMenu* MakePaneMenu(QDockWidget& dock) {
    auto* menu = new QMenu(&dock);
    QPointer<QDockWidget> pane(&dock);
    QAction* floating = menu->addAction(QStringLiteral("&Floating"));
    floating->setCheckable(true);
    floating->setChecked(dock.isFloating());
    QObject::connect(floating, &QAction::triggered, menu, [pane] {
        if (pane)
            pane->setFloating(true);
    });
    QAction* docking = menu->addAction(QStringLiteral("&Docking"));
    docking->setCheckable(true);
    docking->setChecked(!dock.isFloating());
    QObject::connect(docking, &QAction::triggered, menu, [pane] {
        if (pane)
            pane->setFloating(false);
    });
    QAction* hide = menu->addAction(QStringLiteral("&Hide"));
    QObject::connect(hide, &QAction::triggered, menu, [pane] {
        if (pane)
            pane->close();
    });
    LocalizePaneMenu(*menu);
    return menu;
}

void InstallPaneMenu(QDockWidget& dock) {
    dock.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&dock, &QWidget::customContextMenuRequested, &dock, [&dock](const QPoint& at) {
        // Over the contents the pane's own widgets decide; the title bar is above them.
        if (dock.widget() && at.y() >= dock.widget()->geometry().top())
            return;
        QMenu* menu = MakePaneMenu(dock);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(dock.mapToGlobal(at));
    });
}
