#pragma once
// OK and Cancel of the layer and object dialogs, wired to the dialog's accept and reject.

class QDialog;
class QDialogButtonBox;

QDialogButtonBox* AddOkCancel(QDialog* dialog);
