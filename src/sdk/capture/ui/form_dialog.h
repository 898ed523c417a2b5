#pragma once
// The capture library's small settings dialogs share one frame: a form above OK and Cancel.

class QDialog;
class QFormLayout;

// Names the dialog (object name `name`), titles it with the translated string `title` and gives it
// a form above OK and Cancel; the form, for the caller's rows.
QFormLayout* CaptureFormDialog(QDialog& dialog, const char* name, const char* title);
