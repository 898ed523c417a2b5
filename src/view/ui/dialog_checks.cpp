/*
 * Warns about integers outside a range and tells whether a modal window belongs to a given dialog.
 */
#include "view/ui/dialog_checks.h"

#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QMessageBox>

bool DDV_MinMaxIntTranslated(QWidget* dialog, int value, int minimum, int maximum) {
    if (value >= minimum && value <= maximum)
        return true;
    const QString text = lngx_string("ids_intminmax").arg(minimum).arg(maximum);
    QMessageBox::warning(dialog, QString(), text);
    return false;
}

bool ShowsMessageBox(const QWidget& dialog) {
    // Walks up from the modal widget through its parents, so a box opened by a child of the dialog
    // is found too.
    for (QWidget* w = QApplication::activeModalWidget(); w; w = w->parentWidget())
        if (w == &dialog)
            return true;
    return false;
}
