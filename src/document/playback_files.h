#pragma once
// The video file a playback window plays, for the commands that act on the active window's file
// (Copy Full Path, Properties, Browse Containing Folder). Offered by the image-window module through
// the module host (`host.Find<PlaybackFiles>()`).

#include <QString>

class QObject;

class PlaybackFiles {
public:
    virtual ~PlaybackFiles() = default;
    // The video file the window plays; empty for any other window (a camera, an image, none).
    virtual QString VideoFileOf(const QObject* window) const = 0;
};
