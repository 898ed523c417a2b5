#pragma once
// What the user is told about the per-user files: a settings file that had to be mended, was set
// aside, or cannot be used or saved, and data files set aside as damaged (told once the main window
// is up, later ones as they happen), and settings that could not be saved at exit (unless start-up
// already said they cannot be).

class QWidget;

// Shows what start-up found, in one box, after the event loop has started; from then on each newly
// damaged data file is told at once.
void ShowStartupNotices(QWidget* parent);
// Writes the settings to disk; tells the user when that failed (the path is a folder, the disk full).
void SaveSettingsOrTell();
