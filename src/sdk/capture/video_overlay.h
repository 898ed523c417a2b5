#pragma once
// The overlays the capture library draws over live video: a watermark picture blended with its
// transparency, which the user moves and turns on the live view, and the first geometry and text
// marker records. They are painted over the view; they go into recorded frames and grabs only when
// their capture-after setting is on (the markers' CaptureAfter flag, the watermark's own switch).
// Frames carry no overlay otherwise, so a measurement never meets a painted pixel.

#include "sdk/camera/camera_frame.h"
#include "sdk/capture/marker_store.h"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>

#include <mutex>

class PackedDib;
class QPainter;

// Which overlays one paint draws: all, those going into captures, or those over the view alone.
enum class OverlayPass { All, CapturesOnly, ViewOnly };

class VideoOverlay {
public:
    // Takes a copy of a 24-bit picture; a null or other picture removes the watermark. Transparency
    // in per cent: 0 opaque, 100 invisible.
    void SetWatermark(const PackedDib* image, int transparency, bool captureAfter);
    bool HasWatermark() const;
    bool WatermarkIntoCaptures() const;
    void SetWatermarkIntoCaptures(bool on);
    // Moves the watermark by (dx, dy) frame pixels and answers its offset from the frame's corner.
    QPoint MoveWatermark(int dx, int dy);
    // Turns it by thousandths of a degree and answers its angle in the same unit.
    int RotateWatermark(int milliDegrees);

    void SetGeometry(const MarkerGeometry& record);
    // True while the geometry marker is shown.
    bool HasGeometry() const;
    // Moves the geometry marker by (dx, dy) and answers its centre.
    QPoint MoveGeometry(int dx, int dy);
    void SetText(const MarkerText& record);

    // Paints the shown overlays over a frame of `frameSize` drawn into `target`; with `burnt`, the
    // frame already holds those meant for captures, so only the others are painted.
    void Paint(QPainter& painter, const QRectF& target, QSize frameSize, bool burnt) const;
    // True when some overlay goes into captures; BurnInto then draws those into a colour frame.
    bool BurnsIntoCaptures() const;
    // Draws the overlays meant for captures into a blue-green-red frame; false (unchanged) for other
    // frames or when none is meant for captures.
    bool BurnInto(CameraFrame& frame) const;

private:
    void PaintLocked(QPainter& painter, const QRectF& target, QSize frameSize, OverlayPass which) const;

    mutable std::mutex mutex_;
    QImage watermark_;
    double opacity_ = 0.5;
    bool watermarkIntoCaptures_ = false;
    QPoint watermarkOffset_;
    int watermarkAngle_ = 0; // thousandths of a degree
    MarkerGeometry geometry_;
    MarkerText text_;
};
