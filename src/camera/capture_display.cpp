/*
 * Forwards each call to the capture library with the stored handle and keeps no other state, so an
 * answer is the library's own at that moment.
 */
#include "camera/capture_display.h"

#include <QRect>
#include <QSize>

bool CaptureDisplay::IsFile() const {
    return vcore_fsource(capture_) != 0;
}

void CaptureDisplay::SetDisplaySize(QSize shown) const {
    vcore_set_display_size(capture_, shown);
}

void CaptureDisplay::Draw(QPainter* painter, const QRect& rect, int liveWidth, int liveHeight) const {
    vcore_draw_gdi(capture_, painter, rect, liveWidth, liveHeight);
}

std::uint64_t CaptureDisplay::FrameCount() const {
    return vcore_frame_count(capture_);
}

bool CaptureDisplay::CopyFrame(void* block, FrameGrabInfo* info, std::size_t pixelBytes, int format,
                               bool still) const {
    // The library takes the still flag as 1 or 0 and answers an int, nonzero when a frame was
    // copied.
    return vcore_grabber(capture_, block, info, pixelBytes, format, still ? 1 : 0, 0, 0, 0, 0) != 0;
}
