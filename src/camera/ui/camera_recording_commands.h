#pragma once
// The current camera window's video commands: Record (F9), Batch Record (F10), Start/Stop Broadcast,
// and Start/Pause of the live video (the menu's entry and the toolbar's button); and File > Open
// Broadcast, which watches a broadcast in a new live window.

class CameraWindowController;
class ModuleHost;

void RegisterRecordingCommands(ModuleHost& host);
// Start/Pause of the live camera window: pauses running video or starts paused video again (and
// tells the main window so); the toolbar's button follows.
void ToggleLivePause(ModuleHost& host, CameraWindowController& camera);
