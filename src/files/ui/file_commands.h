#pragma once
// The files subsystem's commands: Open, Save, Save As and Quick Save of the active image window and
// the frame commands of SER windows, each with its update rule; and the installation of its roads
// into the image windows (their save entry points and close question) and the camera window
// (saving its frames).

class ModuleHost;

// Registers the file commands with their update rules.
void RegisterFileCommands(ModuleHost& host);

// Gives the image windows and the camera window their save roads and the question before a
// modified window closes.
void InstallFileRoads();
