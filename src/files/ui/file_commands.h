#pragma once
// The files subsystem's commands: Open, Save, Save As and Quick Save of the active image window's
// document and the frame commands of SER windows, each with its update rule; and what it gives the
// image windows (the question before a modified window closes) and the camera window (saving its
// frames).

class ModuleHost;

// Registers the file commands with their update rules.
void RegisterFileCommands(ModuleHost& host);

// Gives the camera window its frame savers and the image windows the question before a modified
// window closes.
void InstallFileSavers();
