#pragma once
// Documents into the main window: which command-line files open, and the File menu's recent files.
// RecentFiles is declared with the application object (main/scope_app.h).

#include <QString>

#include <functional>

class CMainFrame;
class QObject;

// Whether a file named on the command line is one this program opens (AcceptCommandLineFile).
bool IsCommandLineDocument(const QString& argument);
// Reads the recent-file list and rebuilds it in the File menu each time the menu opens; choosing an
// entry hands its path to open. The connections live as long as context.
void StartRecentFileMenu(CMainFrame& frame, QObject* context, std::function<void(const QString&)> open);
// Writes the recent-file list back at exit, emptied first when asked to.
void WriteRecentFileList(bool clear);
