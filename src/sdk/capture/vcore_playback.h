#pragma once
// The capture library's calls for a video-file source: opening a file, its length and position,
// seeking, stepping, the playback speed and the play state. For any other source they do nothing
// and answer 0.

#include "sdk/capture/vcore.h"
#include "sdk/capture/video_file_reader.h"

class FrameSource;

// Opens a video file as a source (CameraSourceKind::VideoFile). The file itself is opened by vcore_start,
// whose negative result then is one of the VideoFileError codes.
HVCORE vcore_file(QObject* frameWindow, QObject* viewWindow, const QString& path);

// Length of the file in units of 100 ns; 0 when it cannot be positioned.
MediaTime vcore_get_seek(HVCORE h);
// Media time of the frame on screen.
MediaTime vcore_get_pos(HVCORE h);
// Moves to the frame nearest pos; nonzero on success.
int vcore_set_pos(HVCORE h, MediaTime pos);
// Playback speed -4..4 (0 normal; every two steps double or halve the rate); nonzero on success.
int vcore_get_Speed(HVCORE h, int* speed);
// Sets the speed, clamped to -4..4; nonzero on success.
int vcore_put_Speed(HVCORE h, int speed);
// Pauses and shows the next frame; nonzero when there was one.
int vcore_step(HVCORE h);
// what 2: takes the file's own play state (it pauses itself after a step and at its end) into the
// library's state; nonzero on success.
int vcora_update_state(HVCORE h, int what);

// The source behind a handle (null without one).
FrameSource* vcore_frame_source(HVCORE h);
