#pragma once
// The main window's commands for the capture library's own device dialogs (cmd::ID_DEVICE_PROPERTIES
// and up): they go to the current camera window, whose session decides.

#include "platform/command_state.h"

class CameraWindowController;
class ModuleHost;

void RegisterCaptureDialogCommands(ModuleHost& host);
// A USB or network camera brings the camera side bar forward instead; afterwards the side bar hears
// that the dialog closed (activity bit 32 after the first dialog, 256 after the others).
void RunCaptureDialog(CameraWindowController& window, unsigned commandId);
CommandState CaptureDialogState(const CameraWindowController& window, unsigned commandId);
