#pragma once
// Saving the grid preset list where a user changed it: a list that cannot be written to its ".grid"
// file stays in memory only until the program ends, so the user is told, with the file's path.

class QWidget;

// Writes the process-wide list; on failure shows the warning over parent and answers false.
bool SaveGridPresetsOrTell(QWidget* parent);
