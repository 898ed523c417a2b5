#pragma once
// Range checks that dialogs run on their values before they store them, and whether a modeless
// tool window is busy asking the user something.

class QWidget;

// True when minimum <= value <= maximum; otherwise shows the translated "ids_intminmax" with the
// minimum and maximum as a warning over the dialog and returns false, so the dialog stays open.
bool DDV_MinMaxIntTranslated(QWidget* dialog, int value, int minimum, int maximum);

// True while a modal window (a message box) runs over the dialog: the dialog is busy and must not
// close under it.
bool ShowsMessageBox(const QWidget& dialog);
