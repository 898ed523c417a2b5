#pragma once
// What an image window shows. Files, the camera session and the windows all ask it, so it sits
// below them.

#include <cstdint>

enum class FrameKind : std::int32_t { Image = 0, Video = 1, Playback = 2, Ser = 3, Stitch = 4, Edf = 5 };

// Live kinds show the camera picture the capture library paints; the others hold a still image.
inline bool IsLiveKind(FrameKind k) {
    return k == FrameKind::Video || k == FrameKind::Playback;
}
// Kinds listed in the open-view list (those that hold a still image).
inline bool IsStillKind(FrameKind k) {
    return !IsLiveKind(k);
}
// Only these kinds ever carry the image-modified flag.
inline bool CanBeModifiedKind(FrameKind k) {
    return k == FrameKind::Image || k == FrameKind::Stitch || k == FrameKind::Edf;
}
