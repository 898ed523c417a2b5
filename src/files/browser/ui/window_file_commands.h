#pragma once
// The commands on the file behind the active image window (or the video file a playback window
// plays): copy its full path, show its folder in the folder browser, open its folder in the
// desktop's file manager, show the file's properties.

#include "platform/command_state.h"

#include <QString>

class BrowserContext;
class ModuleHost;

// Which of the commands a window's file allows: a path (or web address) copies and has properties;
// a local file's folder can be browsed and opened.
struct WindowFileState {
    bool copyPath = false;
    bool browseFolder = false;
    bool openFolder = false;
    bool properties = false;
};
WindowFileState WindowFileStateOf(const QString& path, bool isUrl);
// A playback window's video file: the path copies, has properties and its folder opens; the folder
// browser follows only an image window's own path.
WindowFileState VideoFileStateOf(const QString& path);

// Selects the folder in the Folders pane (shown) and brings up the browser on it.
void ShowFolderInBrowser(ModuleHost& host, BrowserContext& context, const QString& folder);

void RegisterWindowFileCommands(ModuleHost& host, BrowserContext& context);
