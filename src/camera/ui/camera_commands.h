#pragma once
// The main-window side of the camera: the camera list in the Camera menu, the camera and capture
// commands with their update rules, and the main window's camera messages. The camera module
// registers them with the module host.

#include "platform/module_host.h"
#include "platform/win32_types.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CameraWindowController;
class QMdiSubWindow;

// Start/Pause of the live camera window: pauses running video or starts paused video again (and
// tells the main window so); the toolbar's button follows.
void ToggleLivePause(ModuleHost& host, CameraWindowController& camera);

// The commands the camera handles: the camera list (cmd::ID_CAMERA_FIRST and up) and the camera and capture
// commands.
std::vector<unsigned> CameraCommandIds();
// Whether the command's menu entry and button follow an update rule.
bool CameraCommandHasUpdateRule(unsigned commandId);
// Runs a camera command; true when the command was one of them.
bool HandleCameraCommand(ModuleHost& host, unsigned commandId);
// The update rule of a camera command; nullopt for commands without one.
std::optional<CommandState> CameraCommandUpdate(ModuleHost& host, unsigned commandId);
// Shows a folder in the desktop's file manager; the default opens it through the desktop services.
using FolderOpener = std::function<void(const QString& folder)>;
void SetFolderOpenerForTesting(FolderOpener opener);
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
