/*
 * Draws the four edges in two palette colours; the painter is left with the second pen.
 */
#include "processing/ui/sunken_frame.h"

#include <QPainter>
#include <QPalette>

void DrawSunkenFrame(QPainter& painter, const QRect& r, const QPalette& palette) {
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so the bottom-left and top-right corners end up light.
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}
