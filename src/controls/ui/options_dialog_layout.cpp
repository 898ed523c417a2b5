/*
 * Stacks the given parts in one vertical layout installed on the dialog, which thereby becomes the
 * parent of the widgets.
 */
#include "controls/ui/options_dialog_layout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

void LayOutOptionsDialog(QDialog& dialog, QLayout* controls, QWidget* saveDefaults, QWidget* defaults,
                         QWidget* buttons) {
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(controls);
    if (saveDefaults)
        layout->addWidget(saveDefaults);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(defaults);
    // The stretch takes the spare width, keeping the two ends apart.
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
}
