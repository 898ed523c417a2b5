#pragma once
// Puts an image window's texts into the main window's status panes (platform/status_pane_ids.h): for
// a still picture its Name, Size, Zoom, Selection, BitsAndResolution and the ruler unit
// (cmd::ID_PANE_UNIT), all empty but the unit without a picture; for a live window the LiveSize, the
// current magnification (cmd::ID_PANE_MAGNIFICATION) and the ruler unit. A pane the shown layout
// lacks takes nothing.

class CScopeView;
class QString;

void ShowImageStatusPanes(const CScopeView& view);
// Only the Zoom pane, for a window whose layout is its own.
void ShowImageZoomPane(const CScopeView& view);

// The pipette's read-out in the Pipette pane; an empty text clears it.
void ShowPipetteText(const QString& text);
