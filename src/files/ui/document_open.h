#pragma once
// Opening files and web addresses into image windows. The document-open entry (command line, the
// main window's open-path message, File > Open, the recent files) brings forward the window that
// already shows a path or makes a new one and reads the file straight into its document.

#include <QString>

class ImageWindow;

// Opens a path or URL in a new image window (a SER window for a SER file in the astronomy mode),
// or activates the window that shows it already; a missing file is reported. Empty paths and a
// missing main window do nothing.
void OpenDocumentPath(const QString& path);
// Whether a file named on the command line is a document this program opens.
bool IsNamedDocument(const QString& argument);
// A file named on the command line or chosen from the recent files: opened as OpenDocumentPath does
// when it is a document this program opens, else the user is told it is refused.
void OpenNamedDocument(const QString& argument);

// Reads a file or a web address into a new image window's document and shows it. A file that
// cannot be read says so with its path and its window goes again.
void OpenFileIntoFrame(ImageWindow& window, const QString& path);
