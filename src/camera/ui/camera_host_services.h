#pragma once
// The main window's services as the camera window uses them; each does nothing before the
// application's module host exists.

#include <QString>

#include <cstdint>

class CameraSideBar;
class ModuleHost;
class QWidget;

ModuleHost* CameraHost();
QWidget* CameraMainWindowWidget();
CameraSideBar* CameraSideBarOfHost();
void SetCameraStatusText(unsigned paneId, const QString& text);
void SetCameraActivityFlags(bool set, std::uint32_t bits);
// The toolbar shares the menu's actions: their state follows at once, not at the next menu.
void RefreshCameraCommandStates();
