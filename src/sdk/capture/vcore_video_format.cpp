/*
 * Answers format queries from the source's format list, looked up on each call; a source without
 * one gives an empty list or a default choice.
 */
#include "sdk/capture/vcore_video_format.h"

#include "sdk/capture/frame_source.h"
#include "sdk/capture/vcore_playback.h"

namespace {

VideoFormatList* FormatsOf(HVCORE h) {
    FrameSource* source = vcore_frame_source(h);
    return source ? source->VideoFormats() : nullptr;
}

} // namespace

std::vector<VideoFormatChoice> vcore_get_video_formats(HVCORE h) {
    VideoFormatList* formats = FormatsOf(h);
    return formats ? formats->Formats() : std::vector<VideoFormatChoice>{};
}

VideoFormatChoice vcore_get_video_format(HVCORE h) {
    VideoFormatList* formats = FormatsOf(h);
    return formats ? formats->Current() : VideoFormatChoice{};
}
