#pragma once
// The files subsystem's commands: Open, Save, Save As and Quick Save of the active image window's
// document and the frame commands of SER windows, and what it gives the image windows (the question
// before a modified window closes) and the camera window (saving its frames).

// Runs a file command for the active image window (or for none, for Open); false for any other id.
bool RunFileCommand(unsigned id);

// Gives the camera window its frame savers and the image windows the question before a modified
// window closes.
void InstallFileRoads();
