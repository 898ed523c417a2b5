#pragma once
// Start-up of the recordings the capture library names: the record settings block's flags from the
// profile, and the library's own dialogs as its prompts. The settings dialog's answers also become
// the record naming's, so quick recordings later use them too.

class QWidget;

void StartLibraryNamedRecordings(QWidget* mainWindow);
// The library asks nothing any more (shutdown).
void EndLibraryNamedRecordings();
