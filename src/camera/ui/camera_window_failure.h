#pragma once
// How the camera window and its parts tell the user that something failed: a warning box over the
// main window, or a test's handler.

#include <QString>

#include <functional>

using CameraFailureHandler = std::function<void(const QString& text)>;
// Null restores the warning box.
void SetCameraFailureHandler(CameraFailureHandler handler);
void ShowCameraFailure(const QString& text);
