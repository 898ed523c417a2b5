#pragma once
// Video files and live streams: the Open Video and Open URL commands, the request to open a video
// file or an address in a new window (refused while a camera or video window exists; a file on a web
// server is downloaded first, a live stream is watched in a live video window), and the report when
// a video source could not start. The files module registers them with the host.

#include "document/video_start_failure.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"

#include <QString>

#include <functional>

class ModuleHost;
class QWidget;

constexpr unsigned kOpenVideoCommand = cmd::ID_FILE_OPEN_VIDEO;
constexpr unsigned kOpenBroadcastCommand = cmd::ID_FILE_OPEN_BROADCAST;
constexpr int MSG_OPEN_VIDEO = msg::MSG_OPEN_VIDEO;
constexpr int MSG_VIDEO_START_FAILED = msg::MSG_VIDEO_START_FAILED;

// What the video roads ask of the user. The defaults are the real dialogs; tests replace them.
struct OpenVideoDialogs {
    // The chosen file, or empty on Cancel.
    std::function<QString(QWidget* parent, const QString& filter)> chooseFile;
    std::function<void(const QString& text)> warn;
};
OpenVideoDialogs& TheOpenVideoDialogs();

// The video file patterns, ";"-joined ("*.ser;" first in astronomy mode).
QString VideoPatternList(bool astronomy);
// The open-file filter "<video files>|<patterns>|<all files> (*.*)|*.*||".
QString OpenVideoFilter(bool astronomy);
// The same filter in the form of the file dialog ("text (*.a *.b);;...").
QString FileDialogFilter(const QString& barFilter);

// Open Video is offered exactly while no camera or video window exists.
bool CanOpenVideo(ModuleHost& host);
// Open Video (cmd::ID_FILE_OPEN_VIDEO) and Open URL (cmd::ID_OPEN_URL) with their rules, and the
// handlers of MSG_OPEN_VIDEO and MSG_VIDEO_START_FAILED.
void RegisterOpenVideo(ModuleHost& host);
