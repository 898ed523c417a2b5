#pragma once
// The files subsystem's commands: Open, Save, Save As and Quick Save of the active image window and
// the frame commands of SER windows, and the installation of its roads into the image windows
// (their save entry points and close question) and the camera window (saving its frames).

// Runs a file command for the active image window (or for none, for Open); false for any other id.
bool RunFileCommand(unsigned id);

// Gives the camera window its frame savers and the image windows the question before a modified
// window closes.
void InstallFileRoads();
