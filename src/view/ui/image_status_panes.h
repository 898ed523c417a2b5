#pragma once
// Puts an image window's zoom and resolution texts into the main window's status panes 152 and
// 158 (empty without an image); live windows leave them alone.

class CScopeView;
class QString;

void ShowImageStatusPanes(const CScopeView& view);

// The pipette's read-out in status pane 179; an empty text clears it.
void ShowPipetteText(const QString& text);
