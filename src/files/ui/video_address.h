#pragma once
// What an address typed into Open URL names: a local file ("file:" address or absolute path) plays
// as it is; a video file on a web server (an http or https address whose name has a video file's
// extension) is downloaded first, with the download's progress dialog, and plays from a copy on
// disk; a live stream (rtsp, rtsps, rtp, udp, and any other http or https address, such as a live
// playlist or a broadcast) is watched live in a video window. Other addresses are not playable.

#include <QString>

#include <optional>

class QWidget;

// The local file an address names; none for any other address.
std::optional<QString> LocalVideoPathOfAddress(const QString& address);
// An http or https address.
bool IsWebVideoAddress(const QString& address);
// A live stream's address (see above); a web video file's address is not one.
bool IsLiveStreamAddress(const QString& address);

// Downloads the video at a web address into a folder of this run (the previous download's folder
// goes: one video window exists at a time) and answers the copy's path, named as the address names
// the file. None on failure, with failure telling why (empty after a cancel).
std::optional<QString> DownloadVideoFile(const QString& address, QWidget* parent, QString* failure);
