#pragma once
// A video file played through the capture library: opening and closing it, its length and position,
// seeking, stepping, the playback speed and the play state. A view on the handle; only Close ends it.
// For any other source the calls do nothing and answer 0.

#include "sdk/capture/vcore.h"
#include "sdk/capture/video_file_reader.h"

class QObject;
class QString;

class CapturePlayback {
public:
    explicit CapturePlayback(HVCORE capture) : capture_(capture) {}

    // Opens the file as a source whose messages go to the frame and view windows; null when it
    // cannot. The file is read from Start on.
    static CapturePlayback Open(QObject* frameWindow, QObject* viewWindow, const QString& path);
    HVCORE handle() const { return capture_; }

    // Starts playing; negative on failure (a VideoFileError code). A still is announced to the
    // frame window with stillMessage.
    int Start(QObject* frameWindow, int stillMessage) const;
    // Stops and closes the source; the handle is invalid afterwards.
    void Close() const;

    // The source plays a file (it may be paused).
    bool IsFile() const;
    // 1 paused, 2 running, 0 or 3 stopped.
    int State() const;
    int SetState(int state) const;
    // The video's size; false when unknown.
    bool VideoSize(int* width, int* height) const;

    // Length and position in units of 100 ns (a length of 0: it cannot be positioned).
    MediaTime Duration() const;
    MediaTime Position() const;
    int SetPosition(MediaTime position) const;
    // Speed -4..4 (0 normal); a failed query answers the fallback.
    int Speed(int fallback = 0) const;
    int SetSpeed(int speed) const;
    // Pauses on the next frame and takes the file's own play state into the library's.
    int Step() const;
    // Takes the file's own play state (it pauses itself after a step and at its end) into the
    // library's.
    void FollowFileState() const;

private:
    HVCORE capture_;
};
