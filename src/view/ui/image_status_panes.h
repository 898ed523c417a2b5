#pragma once
// Puts an image window's texts into the main window's status panes: for a still picture its name
// (149), size (154), zoom (152), selection (156), bits and resolution (158) and ruler unit (31259),
// all empty but the unit without a picture; for a live window the frame size (147), the current
// magnification (31262) and the ruler unit. A pane the shown layout lacks takes nothing.

class CScopeView;
class QString;

void ShowImageStatusPanes(const CScopeView& view);
// Only the zoom (152), for a window whose layout is its own.
void ShowImageZoomPane(const CScopeView& view);

// The pipette's read-out in status pane 179; an empty text clears it.
void ShowPipetteText(const QString& text);
