// The arrow line: a segment in view pixels with optional heads at either end. Rect and Angle both
// draw their arrowed lines with it.

#include "measure/objects/arrow_line.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {

// One head at the tip; its wings stand at the base, half the 16-pixel unit vector to either side.
void DrawHead(QPainter& painter, QPoint tip, QPoint base, int ux, int uy, int style, const QPen& headPen) {
    const QPoint half(uy / 2, -ux / 2);
    const QPoint w1 = base + half, w2 = base - half;
    painter.setPen(headPen);
    if (style == 1 || style == 4) {
        painter.drawLine(w1, tip);
        painter.drawLine(w2, tip);
    }
    if (style == 2 || style == 5) {
        painter.setBrush(headPen.color());
        painter.drawPolygon(QPolygon({tip, w1, w2}));
        painter.setBrush(Qt::NoBrush);
    }
    if (style >= 3 && style <= 5)
        painter.drawLine(tip + half, tip - half);
}

} // namespace

void DrawArrowLine(QPainter& painter, QPoint from, QPoint to, int startStyle, int endStyle,
                   const QPen& linePen, const QPen& headPen) {
    const double dx = double(from.x()) - to.x(), dy = double(from.y()) - to.y();
    const int length = int(std::sqrt(dx * dx + dy * dy));
    if (length == 0)
        return;
    const int ux = int(16 * (long long)(from.x() - to.x()) / length);
    const int uy = int(16 * (long long)(from.y() - to.y()) / length);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(linePen);
    painter.drawLine(from, to);
    // The heads are 16 view pixels whatever the zoom.
    if (endStyle != 0)
        DrawHead(painter, to, to + QPoint(ux, uy), ux, uy, endStyle, headPen);
    if (startStyle != 0)
        DrawHead(painter, from, from - QPoint(ux, uy), ux, uy, startStyle, headPen);
    painter.restore();
}
