#pragma once
// The camera list: its entries at the top of the Camera menu (commands cmd::ID_CAMERA_FIRST and up)
// and opening a listed camera.

class ModuleHost;
class QMdiSubWindow;

// Puts the camera list (commands cmd::ID_CAMERA_FIRST and up) at the top of the Camera menu.
void FillCameraMenu(ModuleHost& host);
// Opens the listed camera n in the current camera window or a new one; the window, or null.
QMdiSubWindow* OpenListedCamera(ModuleHost& host, int n);
