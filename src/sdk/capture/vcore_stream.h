#pragma once
// The capture library's network streams (received broadcasts and stream addresses): how they are
// reached, and what it tells the view of them through the notify message (the code in the first
// parameter): the stream opened (its size is known from now on) or could not be opened (a
// VideoFileError code in the second parameter).

#include "sdk/capture/video_file_reader.h"

#include <QString>

struct VcoreSession;
using HVCORE = VcoreSession*;

namespace VcoreNotify {
constexpr int SizeChanged = 32769;
constexpr int SourceOpened = 32770;
constexpr int SourceFailed = 32771;
} // namespace VcoreNotify

// What a source received before it failed to start (a stream's container and codec); empty if
// nothing.
QString vcore_start_failure_detail(HVCORE h);

// The time-out and RTSP's transport of the streams opened from now on.
void vcore_set_stream_options(const StreamOpenOptions& options);
