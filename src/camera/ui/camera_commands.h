#pragma once
// The main-window side of the camera: the camera list in the Camera menu, the camera and capture
// commands (registered a group each by their own files) and the main window's camera messages. The
// camera module registers them with the module host.

#include "platform/module_host.h"
#include "platform/win32_types.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class CameraWindowController;
class QMdiSubWindow;

// The camera window the main window's camera commands act on (the main window's video frame), or
// null.
CameraWindowController* CameraWindowOf(ModuleHost& host);
// A command of the current camera window: body runs on it (when there is one), then the commands'
// states are refreshed; update is the command's rule.
void AddCameraWindowCommand(ModuleHost& host, unsigned id, void (*body)(ModuleHost&, CameraWindowController&),
                            CommandState (*update)(ModuleHost&));
// Registers the camera and capture commands, a group each (device, stills, recording, time lapse,
// folders).
void RegisterCameraCommands(ModuleHost& host);
// Puts the camera list (commands cmd::ID_CAMERA_FIRST and up) at the top of the Camera menu.
void FillCameraMenu(ModuleHost& host);
// Opens the listed camera n in the current camera window or a new one; the window, or null.
QMdiSubWindow* OpenListedCamera(ModuleHost& host, int n);
// The main window's camera messages: failed starts, device changes, the camera list, network stills,
// magnification changes, side-bar requests.
void RegisterCameraMessageHandlers(ModuleHost& host);
// The network SDK's still callback: copies what it delivers and posts it to the main window.
int OnNetworkStillCaptured(void* mainWindow, const std::uint8_t* bytes, std::size_t count,
                           const BITMAPINFOHEADER* header, int target);
