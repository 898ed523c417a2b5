#pragma once
// What a window shows of a capture handle: the newest frame painted at the size the view shows it or
// copied out whole, whether the source is a file, and how many frames it has delivered. A view on
// the handle.

#include "sdk/capture/vcore.h"

#include <cstddef>
#include <cstdint>

class QPainter;
class QRect;
class QSize;

class CaptureDisplay {
public:
    explicit CaptureDisplay(HVCORE capture) : capture_(capture) {}

    // The source plays a file rather than a camera.
    bool IsFile() const;
    // The size the view shows the live frame at; later display pictures are made at that size.
    void SetDisplaySize(QSize shown) const;
    // Paints the newest frame into the rectangle, scaled from the live frame's size.
    void Draw(QPainter* painter, const QRect& rect, int liveWidth, int liveHeight) const;
    std::uint64_t FrameCount() const;
    // Copies the newest frame (or the still taken last) into a 40-byte header plus rows in the
    // format (a CaptureFormat); false when there is none.
    bool CopyFrame(void* block, FrameGrabInfo* info, std::size_t pixelBytes, int format, bool still) const;

private:
    HVCORE capture_;
};
