#pragma once
// How the camera dialogs tell the user of a refused input and tell the main window of a change: a
// message box over the dialog, and a message posted to the main window. Tests put their own
// receivers in place of both.

#include <QMessageBox>
#include <QString>

#include <cstdint>
#include <functional>

class QObject;
class QWidget;

using CameraNoticeHandler = std::function<void(QWidget* parent, QMessageBox::Icon icon, const QString& text)>;
// Replaces the message box; an empty handler restores it.
void SetCameraNoticeHandlerForTesting(CameraNoticeHandler handler);
void ShowCameraNotice(QWidget* parent, QMessageBox::Icon icon, const QString& text);

// Receives the messages the camera dialogs post to the main window; null restores the main window.
void SetCameraMessageTarget(QObject* target);
void PostToCameraMainWindow(int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
