/*
 * Paints the small previews for the line style and arrow lists. Each function fills the
 * background, draws a horizontal line inset from the edges of the rectangle, and restores the
 * painter, so the pen, brush and render hint set here do not reach the caller's later drawing.
 */
#include "measure/panes/properties/line_samples.h"

#include "config/display_helpers.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRect>

#include <algorithm>

void DrawLineStyleSample(QPainter& painter, const QRect& rect, int style, const QColor& line,
                         const QColor& background) {
    painter.save();
    painter.fillRect(rect, background);
    painter.setPen(QPen(line, 1, PenStyleFromGdi(style)));
    const int y = rect.center().y();
    painter.drawLine(rect.left() + 4, y, rect.right() - 4, y);
    painter.restore();
}

void DrawArrowSample(QPainter& painter, const QRect& rect, int end, const QColor& line,
                     const QColor& background) {
    painter.save();
    painter.fillRect(rect, background);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(line, 1));
    // With antialiasing on, the half pixel centres the one-pixel line on a pixel row instead of
    // spreading it over two.
    const double y = rect.center().y() + 0.5;
    const double left = rect.left() + 4;
    const double tip = rect.right() - 6;
    painter.drawLine(QPointF(left, y), QPointF(tip, y));
    // Half the head's height, with a floor of 4: a rectangle 18 high gives 6, so the head starts 9
    // to the left of the tip, and one 9 high gives 4.
    const double head = std::max(4, rect.height() / 3);
    const bool hasHead = end == 1 || end == 2 || end == 4 || end == 5;
    const bool filled = end == 2 || end == 5;
    const bool hasBar = end == 3 || end == 4 || end == 5;
    if (hasHead) {
        const QPolygonF arrow{QPointF(tip - head * 1.5, y - head), QPointF(tip, y),
                              QPointF(tip - head * 1.5, y + head)};
        if (filled) {
            painter.setBrush(line);
            painter.drawPolygon(arrow);
        } else {
            // An open head is two strokes meeting at the tip, with no closing edge at its back.
            painter.drawPolyline(arrow);
        }
    }
    if (hasBar)
        painter.drawLine(QPointF(tip, y - head), QPointF(tip, y + head));
    painter.restore();
}
