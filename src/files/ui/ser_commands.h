#pragma once
// The frame commands of a SER window: stepping through the frames of the SER file its document
// keeps open, and deleting the current frame from the file. They move the window's slider too.

class ImageWindow;

// Next (1), previous (SerFile::kPrevious) or a 1-based slider position p as -p, read into the picture
// the window already shows. A frame that cannot be read is not painted (a grey picture may then hold
// part of it until the next step).
void StepSerFrame(ImageWindow& window, int move);
// Asks, then deletes the current frame; false when nothing was deleted.
bool DeleteSerFrame(ImageWindow& window);
// The slider and the status bar show the current frame.
void ShowSerPosition(ImageWindow& window);
