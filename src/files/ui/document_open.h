#pragma once
// Opening files and web addresses into image windows. The document-open entry (command line, the
// main window's open-path message, File > Open, the recent files) brings forward the window that
// already shows a path, or reads the file into a new document and has the image windows show it.

#include <QString>

#include <memory>

class ImageDocument;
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

// Reads a file into a new document (a SER document, for a SER window in the astronomy mode, keeps
// its file open for stepping). Null when no picture came: the user was told why, with the path.
std::unique_ptr<ImageDocument> ReadDocument(const QString& path, bool serWindow);
// What a window over a read document needs besides the document: a SER file's position slider.
void FollowReadDocument(ImageWindow& window);
// Reads a file or a web address into a new document and shows it in a new window; null when no
// picture came (the user was told why) or no window opened. No window is made before the picture.
ImageWindow* OpenFileInNewWindow(const QString& path, bool serWindow);
