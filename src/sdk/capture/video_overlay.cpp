/*
 * Keeps a watermark, a geometric mark and a text, and paints them over a video picture, either on
 * a view or into the pixels of a captured frame. Setters and painting share one mutex, so a paint
 * never meets a half-changed record. Both ways of painting end in PaintLocked, where the chosen
 * pass decides which overlays are drawn. Positions and sizes are kept in frame pixels and scaled
 * to the target only while painting.
 */
#include "sdk/capture/video_overlay.h"

#include "image/packed_dib.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cstring>

namespace {

// The lowest byte is red: 0x0080FF gives red 255, green 128 and blue 0.
QColor ColourOf(std::uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Whether an overlay shown at all, going into captures or not, is painted in this pass.
bool Painted(bool shown, bool intoCaptures, OverlayPass which) {
    // All paints whatever is shown; CapturesOnly needs intoCaptures true and ViewOnly needs it
    // false, so those two passes never draw the same overlay.
    return shown && (which == OverlayPass::All || (which == OverlayPass::CapturesOnly) == intoCaptures);
}

bool Shown(std::uint32_t flags, OverlayPass which) {
    return Painted((flags & MarkerFlag::Shown) != 0, (flags & MarkerFlag::CaptureAfter) != 0, which);
}

} // namespace

void VideoOverlay::SetWatermark(const PackedDib* image, int transparency, bool captureAfter) {
    QImage copy;
    // No image, or one of another depth, leaves copy null, which removes the watermark.
    if (image && *image && image->bitCount() == 24) {
        copy = QImage(image->width(), image->height(), QImage::Format_BGR888);
        // Rows are copied singly because QImage pads its own to 4 bytes: 5 pixels are 15 bytes in
        // a row of 16.
        for (int y = 0; y < image->height(); ++y)
            std::memcpy(copy.scanLine(y), image->topRow(y), std::size_t(image->width()) * 3);
    }
    std::lock_guard lock(mutex_);
    watermark_ = copy;
    // A transparency of 30 gives an opacity of 0.7; 100 gives 0, yet HasWatermark stays true.
    opacity_ = 1.0 - std::clamp(transparency, 0, 100) / 100.0;
    watermarkIntoCaptures_ = captureAfter;
}

bool VideoOverlay::HasWatermark() const {
    std::lock_guard lock(mutex_);
    return !watermark_.isNull();
}

bool VideoOverlay::WatermarkIntoCaptures() const {
    std::lock_guard lock(mutex_);
    return watermarkIntoCaptures_;
}

void VideoOverlay::SetWatermarkIntoCaptures(bool on) {
    std::lock_guard lock(mutex_);
    watermarkIntoCaptures_ = on;
}

QPoint VideoOverlay::MoveWatermark(int dx, int dy) {
    std::lock_guard lock(mutex_);
    watermarkOffset_ += QPoint(dx, dy);
    return watermarkOffset_;
}

int VideoOverlay::RotateWatermark(int milliDegrees) {
    std::lock_guard lock(mutex_);
    // The remainder keeps its sign: 350000 plus 20000 becomes 10000, while -10000 stays -10000.
    watermarkAngle_ = (watermarkAngle_ + milliDegrees) % 360000;
    return watermarkAngle_;
}

void VideoOverlay::SetGeometry(const MarkerGeometry& record) {
    std::lock_guard lock(mutex_);
    geometry_ = record;
}

bool VideoOverlay::HasGeometry() const {
    std::lock_guard lock(mutex_);
    return (geometry_.flags & MarkerFlag::Shown) != 0;
}

QPoint VideoOverlay::MoveGeometry(int dx, int dy) {
    std::lock_guard lock(mutex_);
    geometry_.x += dx;
    geometry_.y += dy;
    return {geometry_.x, geometry_.y};
}

void VideoOverlay::SetText(const MarkerText& record) {
    std::lock_guard lock(mutex_);
    text_ = record;
    // PaintLocked reads the text up to its terminator, so a record that fills the array gives up
    // its last byte here.
    text_.text[sizeof text_.text - 1] = 0;
}

void VideoOverlay::Paint(QPainter& painter, const QRectF& target, QSize frameSize, bool burnt) const {
    std::lock_guard lock(mutex_);
    // A burnt frame already carries the overlays that go into captures; painting them again would
    // double them.
    PaintLocked(painter, target, frameSize, burnt ? OverlayPass::ViewOnly : OverlayPass::All);
}

bool VideoOverlay::BurnsIntoCaptures() const {
    std::lock_guard lock(mutex_);
    return Painted(!watermark_.isNull(), watermarkIntoCaptures_, OverlayPass::CapturesOnly) ||
           Shown(geometry_.flags, OverlayPass::CapturesOnly) || Shown(text_.flags, OverlayPass::CapturesOnly);
}

bool VideoOverlay::BurnInto(CameraFrame& frame) const {
    // BurnsIntoCaptures takes mutex_ itself, so it is asked before the lock below.
    if (frame.format != PixelFormat::RGB24 || !BurnsIntoCaptures())
        return false;
    // This wraps the frame's own buffer without a copy, so painting changes the frame; its RGB24
    // rows store blue first, hence BGR888.
    QImage picture(frame.pixels.data(), frame.width, frame.height, qsizetype(frame.stride),
                   QImage::Format_BGR888);
    QPainter painter(&picture);
    std::lock_guard lock(mutex_);
    PaintLocked(painter, QRectF(0, 0, frame.width, frame.height), QSize(frame.width, frame.height),
                OverlayPass::CapturesOnly);
    return true;
}

void VideoOverlay::PaintLocked(QPainter& painter, const QRectF& target, QSize frameSize,
                               OverlayPass which) const {
    // An empty size would make the scale below divide by zero.
    if (frameSize.isEmpty())
        return;
    painter.save();
    // Frame pixels from here on.
    painter.translate(target.topLeft());
    // A frame 1920 wide on a target 960 wide scales by 0.5: x 100 lands 50 from the target's left
    // edge, and line widths shrink alike.
    painter.scale(target.width() / frameSize.width(), target.height() / frameSize.height());
    painter.setRenderHint(QPainter::Antialiasing);
    if (Painted(!watermark_.isNull(), watermarkIntoCaptures_, which)) {
        painter.save();
        const QPointF centre =
            QPointF(watermarkOffset_) + QPointF(watermark_.width(), watermark_.height()) / 2;
        // With the origin at the centre the image turns in place: offset (10, 20) and size 100 by
        // 40 put it at (60, 40).
        painter.translate(centre);
        painter.rotate(watermarkAngle_ / 1000.0);
        painter.setOpacity(opacity_);
        painter.drawImage(QPointF(-watermark_.width() / 2.0, -watermark_.height() / 2.0), watermark_);
        // Without this the marks below would be turned and faded along with the watermark.
        painter.restore();
    }
    if (Shown(geometry_.flags, which)) {
        // Qt draws a pen of width 0 one device pixel wide at any scale; a width of at least 1
        // scales with the picture.
        painter.setPen(QPen(ColourOf(geometry_.colour), std::max<std::uint32_t>(geometry_.lineWidth, 1)));
        painter.setBrush(Qt::NoBrush);
        // The record's x and y are the centre: x 200 with width 50 spans 175 to 225.
        const QRectF box(geometry_.x - geometry_.width / 2.0, geometry_.y - geometry_.height / 2.0,
                         geometry_.width, geometry_.height);
        switch (geometry_.shape) {
        case MarkerShape::Rectangle:
            painter.drawRect(box);
            break;
        case MarkerShape::Ellipse:
            painter.drawEllipse(box);
            break;
        case MarkerShape::Cross:
            painter.drawLine(QPointF(box.left(), geometry_.y), QPointF(box.right(), geometry_.y));
            painter.drawLine(QPointF(geometry_.x, box.top()), QPointF(geometry_.x, box.bottom()));
            break;
        }
    }
    if (Shown(text_.flags, which) && text_.text[0]) {
        QFont font = painter.font();
        font.setPointSize(int(std::clamp<std::uint32_t>(text_.pointSize, 4, 200)));
        painter.setFont(font);
        painter.setPen(ColourOf(text_.colour));
        // For the text, x and y are the top left corner, not the centre.
        painter.drawText(QRectF(text_.x, text_.y, frameSize.width(), frameSize.height()),
                         Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(text_.text));
    }
    painter.restore();
}
