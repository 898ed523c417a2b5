#pragma once
// What the application itself wires between subsystems during start-up and shutdown: the
// focus-stacking frame reader, the file-format table, and the measurement layers' window side.

// Focus-stacking file jobs read their frames through the image-file library.
void InstallEdfFrameOpener();
// The file-format table from the image-file library's formats and the profile's switches; written
// back at exit.
void BuildFileFormats(bool astronomy);
void SaveFileFormats();
// Repaints, error boxes and questions of the measurement layers go to their image windows.
void InstallMeasureViewHooks();
