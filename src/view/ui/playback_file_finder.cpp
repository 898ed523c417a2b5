/*
 * Asks the playback frame for its path; null or another kind of window gives an empty string.
 */
#include "view/ui/playback_file_finder.h"

#include "view/ui/playback_frame.h"

QString PlaybackFileFinder::VideoFileOf(const QObject* window) const {
    const auto* playback = qobject_cast<const CPlaybackFrame*>(window);
    return playback ? playback->VideoFilePath() : QString();
}
