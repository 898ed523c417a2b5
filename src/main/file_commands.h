#pragma once
// How the application hands the files subsystem its hold on the image windows and on the main
// window: the save roads, the host record its commands reach the main window through, and the
// window's drop targets. The commands themselves live in files/ui.

class CMainFrame;

// Installs the file roads into the image and camera windows.
void InstallFileCommands();

// Gives the file commands this main window (its area, new windows, its queue and answers) and puts
// the drop targets on it and its status bar.
void ConnectFileCommands(CMainFrame& frame);
