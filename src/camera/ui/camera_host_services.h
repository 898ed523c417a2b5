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
void SetCameraStatusTooltip(unsigned paneId, const QString& text);
// The text and, for a pane too narrow to show all of it, the same text as its tooltip.
void SetCameraStatusTextAndTooltip(unsigned paneId, const QString& text);
// The pane's progress bar at `percent` of 100, made when missing; EndCameraStatusProgress removes it.
void SetCameraStatusProgress(unsigned paneId, int percent);
void EndCameraStatusProgress(unsigned paneId);
void SetCameraActivityFlags(bool set, std::uint32_t bits);
// The toolbar shares the menu's actions: their state follows at once, not at the next menu.
void RefreshCameraCommandStates();
