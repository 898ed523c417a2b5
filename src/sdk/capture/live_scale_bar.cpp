/*
 * Draws a scale bar and its label in the lower right corner, scaled from frame pixels to the shown
 * width.
 */
#include "sdk/capture/live_scale_bar.h"

#include <QPainter>
#include <QRect>

void DrawLiveScaleBar(QPainter& painter, const QRect& rect, int frameWidth, const VcoreScaleBar& bar) {
    if (bar.liveLength <= 0 || frameWidth <= 0 || rect.isEmpty())
        return;
    // A length of 200 in a frame 1920 wide, shown 960 wide, becomes 100.
    const double length = bar.liveLength * rect.width() / frameWidth;
    const int margin = 16;
    const QRectF barRect(rect.right() - margin - length, rect.bottom() - margin - 4, length, 4);
    painter.save();
    // A black copy one pixel off keeps the white bar visible on bright pictures.
    painter.fillRect(barRect.translated(1, 1), Qt::black);
    painter.fillRect(barRect, Qt::white);
    const QRectF textRect(barRect.left() - 40, barRect.top() - 20, barRect.width() + 80, 18);
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom, bar.liveLabel);
    painter.restore();
}
