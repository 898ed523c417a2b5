#pragma once
// The main-window side of the camera: the camera and capture commands (registered a group each by
// their own files), the camera list in the Camera menu and the main window's camera messages. The
// camera module registers them with the module host.

#include "camera/ui/camera_list_menu.h"

class ModuleHost;

// Registers the camera and capture commands, a group each (device, stills, recording, time lapse,
// folders).
void RegisterCameraCommands(ModuleHost& host);
// The main window's camera messages: failed starts, device changes, the camera list, network stills,
// magnification changes, side-bar requests.
void RegisterCameraMessageHandlers(ModuleHost& host);
