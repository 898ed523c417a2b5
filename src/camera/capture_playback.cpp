/*
 * Wraps the library's playback calls around one handle. Open may give a view with a null handle,
 * so check handle() before Start; Close comes last. The play state is kept both by the file and by
 * the library, and FollowFileState brings the library's in line.
 */
#include "camera/capture_playback.h"

#include "sdk/capture/vcore_playback.h"

CapturePlayback CapturePlayback::Open(QObject* frameWindow, QObject* viewWindow, const QString& path) {
    return CapturePlayback(vcore_file(frameWindow, viewWindow, path));
}

int CapturePlayback::Start(QObject* frameWindow, int stillMessage) const {
    return vcore_start(capture_, frameWindow, stillMessage, 0, 0, 0, 0);
}

void CapturePlayback::Close() const {
    // The library's stop ends the source for good; a pause goes through SetState.
    vcore_stop(capture_);
}

bool CapturePlayback::IsFile() const {
    return vcore_fsource(capture_) != 0;
}

int CapturePlayback::State() const {
    return vcore_get_state(capture_);
}

int CapturePlayback::SetState(int state) const {
    return vcore_set_state(capture_, state);
}

bool CapturePlayback::VideoSize(int* width, int* height) const {
    return vcore_video_size(capture_, width, height) != 0;
}

MediaTime CapturePlayback::Duration() const {
    return vcore_get_seek(capture_);
}

MediaTime CapturePlayback::Position() const {
    return vcore_get_pos(capture_);
}

int CapturePlayback::SetPosition(MediaTime position) const {
    return vcore_set_pos(capture_, position);
}

int CapturePlayback::Speed(int fallback) const {
    // The query's result is not checked; setting the fallback first makes it the answer when the
    // query leaves the variable untouched.
    int speed = fallback;
    vcore_get_Speed(capture_, &speed);
    return speed;
}

int CapturePlayback::SetSpeed(int speed) const {
    return vcore_put_Speed(capture_, speed);
}

int CapturePlayback::Step() const {
    const int stepped = vcore_step(capture_);
    // Without this the library would keep its old play state after the file pauses itself. The
    // step's own result is what the caller gets.
    FollowFileState();
    return stepped;
}

void CapturePlayback::FollowFileState() const {
    vcora_update_state(capture_, 2);
}
