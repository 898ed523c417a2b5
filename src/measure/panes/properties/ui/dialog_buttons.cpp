/*
 * Creates the button box as a child of the dialog, which then deletes it; the caller still places
 * it in a layout.
 */
#include "measure/panes/properties/ui/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>

QDialogButtonBox* AddOkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
