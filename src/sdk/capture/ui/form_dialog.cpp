/*
 * Gives a caller's dialog its names, an empty form and working OK and Cancel buttons.
 */
#include "sdk/capture/ui/form_dialog.h"

#include "sdk/lngx/lngx.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

// The dialog owns the layouts and buttons through Qt's parent chain, so the caller must not delete
// the returned form. Running the dialog is left to the caller.
QFormLayout* CaptureFormDialog(QDialog& dialog, const char* name, const char* title) {
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setWindowTitle(lngx_string(title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return form;
}
