#pragma once
// The layout the file-format and export options dialogs share: their own controls on top, the
// "save as defaults" check box where the dialog has one, and a bottom row with the Defaults button
// on the left and OK/Cancel on the right.

class QDialog;
class QLayout;
class QWidget;

// saveDefaults may be null.
void LayOutOptionsDialog(QDialog& dialog, QLayout* controls, QWidget* saveDefaults, QWidget* defaults,
                         QWidget* buttons);
