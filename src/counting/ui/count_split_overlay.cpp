/*
 * Records a drag as a stroke in the shared session, paints it over the picture and calls the cut
 * when the drag is committed. Stroke points are kept in image coordinates with rows counted from
 * the bottom, and are converted for painting.
 */
#include "counting/ui/count_split_overlay.h"

#include "counting/ui/count_session.h"
#include "document/ui/view_cursors.h"

#include <QPainter>
#include <QPen>

namespace {

// Adding 0.5 aims at the pixel's centre: at 1:1 and height 100, point (0, 99) is shown at (0.5,
// 0.5).
QPointF Shown(const ImageWindow& view, SegmPoint p, int height) {
    const ZoomRatio z = view.Zoom();
    // Image points count rows from the bottom; the picture is painted top row first.
    return QPointF((p.x + 0.5) * z.num / z.den, (height - 1 - p.y + 0.5) * z.num / z.den);
}

int PictureHeight(const ImageWindow& view) {
    return view.PictureSize().height();
}

} // namespace

bool CountSplitOverlay::HasSomethingToDraw(const ImageWindow&) const {
    return session_.splitMode;
}

void CountSplitOverlay::Draw(QPainter& painter, const ImageWindow& view) {
    if (session_.stroke.size() < 2)
        return;
    const int height = PictureHeight(view);
    QPolygonF line;
    for (const SegmPoint& p : session_.stroke)
        line << Shown(view, p, height);
    painter.save();
    painter.setPen(QPen(Qt::yellow, 1));
    painter.drawPolyline(line);
    painter.restore();
}

SegmPoint CountSplitOverlay::imagePoint(const ImageWindow& view, QPoint client) const {
    QPoint p = client;
    view.ClientToImagePoint(p); // converted also where it falls outside the picture
    return SegmPoint{p.x(), PictureHeight(view) - 1 - p.y()};
}

QRect CountSplitOverlay::SegmentBand(const ImageWindow& view, SegmPoint a, SegmPoint b) {
    const int height = PictureHeight(view);
    const QPoint origin = view.ImageRect().topLeft() - view.ScrollPosition();
    // normalized() is needed because b may lie left of or above a.
    const QRectF band = QRectF(Shown(view, a, height), Shown(view, b, height)).normalized();
    return band.toAlignedRect().translated(origin).adjusted(-2, -2, 2, 2);
}

bool CountSplitOverlay::MousePress(ImageWindow& view, QPoint client) {
    // Outside split mode the press is left to others.
    if (!session_.splitMode)
        return false;
    session_.stroke.clear();
    view.SetCursor(PenCursor());
    QPoint p = client;
    // A press beside the picture still starts the drag, but adds no point.
    if (view.ClientToImagePoint(p))
        session_.stroke.push_back(imagePoint(view, client));
    return true;
}

void CountSplitOverlay::MouseDrag(ImageWindow& view, QPoint client) {
    session_.stroke.push_back(imagePoint(view, client));
    if (session_.stroke.size() >= 2)
        Changed(SegmentBand(view, session_.stroke[session_.stroke.size() - 2], session_.stroke.back()));
}

void CountSplitOverlay::MouseRelease(ImageWindow& view, QPoint, bool commit) {
    // The stroke is cleared only after the cut, so it is still in the session during that call.
    if (commit && session_.stroke.size() >= 2 && cut_)
        cut_(view);
    session_.stroke.clear();
    Changed();
}

std::optional<QCursor> CountSplitOverlay::MouseHover(ImageWindow&, QPoint) {
    if (!session_.splitMode)
        return std::nullopt;
    return PenCursor();
}
