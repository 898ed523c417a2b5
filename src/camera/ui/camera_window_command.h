#pragma once
// The camera commands' way to their window: the main window's camera window and the registration of
// a command that acts on it. The command groups include this rather than the camera commands' own
// header, which registers them.

#include "platform/module_host.h"

class CameraWindowController;

// The camera window the main window's camera commands act on (the main window's video frame), or
// null.
CameraWindowController* CameraWindowOf(ModuleHost& host);
// A command of the current camera window: body runs on it (when there is one), then the commands'
// states are refreshed; update is the command's rule.
void AddCameraWindowCommand(ModuleHost& host, unsigned id, void (*body)(ModuleHost&, CameraWindowController&),
                            CommandState (*update)(ModuleHost&));
