#pragma once
// Range checks that dialogs run on their values before they store them.

class QWidget;

// True when minimum <= value <= maximum; otherwise shows the translated "ids_intminmax" with the
// minimum and maximum as a warning over the dialog and returns false, so the dialog stays open.
bool DDV_MinMaxIntTranslated(QWidget* dialog, int value, int minimum, int maximum);
