/*
 * Puts translated texts on existing dialogs and menus, leaving a widget's own text in place where
 * the table has none. A miss is recognised by the lookup returning the key itself.
 */
#include "sdk/lngx/ui/lngx_widgets.h"

#include "sdk/lngx/lngx.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

void lngx_dialog(QWidget* dialog, const char* templateName) {
    if (!dialog || !templateName)
        return;
    const QString name = QString::fromUtf8(templateName);
    if (const QString caption = lngx_string(name); caption != name)
        dialog->setWindowTitle(caption);
    // The search covers nested children too, so controls inside group boxes are reached; those
    // without an object name have no key.
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (child->objectName().isEmpty())
            continue;
        const QString key = name + u'.' + child->objectName();
        const QString text = lngx_string(key);
        if (text == key)
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(child))
            b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(child))
            l->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(child))
            g->setTitle(text);
    }
}

void lngx_menu(QMenu* menu) {
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        // Submenus are entered before the name test, so the items of an unnamed submenu are still
        // translated.
        if (QMenu* sub = action->menu())
            lngx_menu(sub);
        if (action->objectName().isEmpty())
            continue;
        const QString text = lngx_string(action->objectName());
        if (text != action->objectName())
            action->setText(text);
    }
}
