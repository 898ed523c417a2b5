#pragma once
// The frame commands of a SER window: stepping through the frames of the SER file its document
// keeps open, and deleting the current frame from the file.

class CScopeView;

// Next (1), previous (SerFile::kPrevious) or a 1-based slider position p as -p. A frame that cannot
// be read leaves the shown one.
void StepSerFrame(CScopeView& view, int move);
// Asks, then deletes the current frame; false when nothing was deleted.
bool DeleteSerFrame(CScopeView& view);
// The slider and the status bar show the current frame.
void ShowSerPosition(CScopeView& view);
