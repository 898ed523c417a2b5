#pragma once
// The main window's commands for the capture library's own device dialogs: they go to the current
// camera window, whose rules decide.

class ModuleHost;

void RegisterCaptureDialogCommands(ModuleHost& host);
