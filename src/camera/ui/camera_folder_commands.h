#pragma once
// The camera's folder commands: the record folder, the astronomy auto-capture folder, Go To Folder
// (the folder of the capture running, else the button's menu) and a double click on the video pane
// (the folder the current camera window writes to).

#include <QString>

#include <functional>

class ModuleHost;

void RegisterCameraFolderCommands(ModuleHost& host);
// Shows a folder in the desktop's file manager; the default opens it through the desktop services.
using FolderOpener = std::function<void(const QString& folder)>;
void SetFolderOpenerForTesting(FolderOpener opener);
