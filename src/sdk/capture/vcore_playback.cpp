/*
 * Offers file playback on an ordinary session handle. Each call checks whether the session's
 * source is a video file and otherwise answers 0, so callers need not know the source's kind.
 */
#include "sdk/capture/vcore_playback.h"

#include "platform/camera_source_kind.h"
#include "sdk/capture/video_file_source.h"

#include <QFileInfo>

namespace {

// The cast yields null for a source of another type, which the callers below treat like no source.
VideoFileSource* FileSourceOf(HVCORE h) {
    return dynamic_cast<VideoFileSource*>(vcore_frame_source(h));
}

} // namespace

HVCORE vcore_file(QObject* frameWindow, QObject* viewWindow, const QString& path) {
    if (path.isEmpty())
        return nullptr;
    return vcore_device(frameWindow, viewWindow,
                        {path, QFileInfo(path).fileName(), int(CameraSourceKind::VideoFile)});
}

MediaTime vcore_get_seek(HVCORE h) {
    VideoFileSource* file = FileSourceOf(h);
    return file ? file->SeekableDuration() : 0;
}

MediaTime vcore_get_pos(HVCORE h) {
    VideoFileSource* file = FileSourceOf(h);
    return file ? file->Position() : 0;
}

int vcore_set_pos(HVCORE h, MediaTime pos) {
    VideoFileSource* file = FileSourceOf(h);
    return file && file->Seek(pos) ? 1 : 0;
}

int vcore_get_Speed(HVCORE h, int* speed) {
    VideoFileSource* file = FileSourceOf(h);
    if (!file || !speed)
        return 0;
    *speed = file->Speed();
    return 1;
}

int vcore_put_Speed(HVCORE h, int speed) {
    VideoFileSource* file = FileSourceOf(h);
    if (!file)
        return 0;
    file->SetSpeed(speed);
    return 1;
}

int vcore_step(HVCORE h) {
    VideoFileSource* file = FileSourceOf(h);
    return file && file->Step() ? 1 : 0;
}

// The file's own state is 2 while playing and 1 while paused; the library's state is set only when
// it differs, and an agreeing state still counts as success.
int vcora_update_state(HVCORE h, int what) {
    VideoFileSource* file = FileSourceOf(h);
    if (!file || what != 2)
        return 0;
    const int state = file->IsPlaying() ? 2 : 1;
    if (vcore_get_state(h) != state)
        vcore_set_state(h, state);
    return 1;
}
