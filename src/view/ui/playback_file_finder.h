#pragma once
// Finds the video file of a playback window for the commands that act on a window's file.

#include "document/playback_files.h"

class PlaybackFileFinder final : public PlaybackFiles {
public:
    QString VideoFileOf(const QObject* window) const override;
};
