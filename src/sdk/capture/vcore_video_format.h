#pragma once
// The video format of a video device through the capture library: what it offers, what streams now,
// and the switch, after which the view is told the new size as after any size change of the source.

#include "sdk/capture/vcore.h"
#include "sdk/capture/video_formats.h"

#include <vector>

// Empty for sources that cannot switch formats.
std::vector<VideoFormatChoice> vcore_get_video_formats(HVCORE h);
VideoFormatChoice vcore_get_video_format(HVCORE h);
// Negative when the source cannot switch, refused the format or is recording.
int vcore_set_video_format(HVCORE h, const VideoFormatChoice& choice);
