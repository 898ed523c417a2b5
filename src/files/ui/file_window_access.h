#pragma once
// What the file commands need of the main window and of the other subsystems, found through the
// module host: the parent of their dialogs, the image windows of every tab group, new image windows,
// the main window's message queue, the Close All answer, downloads, the recent-file list and the
// live cameras. Each answers nothing (null, no effect) while there is no host or main window.

#include "platform/standing_save_answer.h"
#include "platform/url_download.h"

#include <QList>
#include <QString>

#include <cstdint>

class LiveCameraFrames;
class QMdiSubWindow;
class QWidget;

// The main window, parent of the file dialogs and boxes; null before it exists.
QWidget* FileDialogParent();
// The main window's children in every tab group, in the order they were made, and the active one
// (null when none); nothing before the main window exists.
QList<QMdiSubWindow*> ChildWindows();
QMdiSubWindow* ActiveChildWindow();
void ActivateChildWindow(QMdiSubWindow* child);
// Whether a live video window is open.
bool VideoWindowExists();
// The main window's queue: a path to open, a video file to open.
void QueueOpenPath(const QString& path);
void QueueOpenVideo(const QString& path);
// The frame a SER window shows (0-based) and its count, for the status bar.
void QueueSerPosition(std::int64_t index, std::int64_t count);
StandingSaveAnswer CloseAllAnswer();
// Downloads a web address while the progress dialog shows; a failure when nobody downloads.
UrlDownload DownloadUrl(const QString& url, QWidget* parent);
// Adds a path to the recent-file list when there is one.
void AddRecentFile(const QString& path);
// The camera side of live windows; null without the camera module.
LiveCameraFrames* LiveCameras();
