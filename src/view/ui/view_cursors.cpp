#include "view/ui/view_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A pipette lying from the lower left up to the right, its tip at (0, 14) as the hot spot.
QPixmap pipettePicture() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(1, 14, 12, 3);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(1, 14, 12, 3);
    // The bulb.
    p.setBrush(Qt::black);
    p.setPen(QPen(Qt::white, 1));
    p.drawEllipse(QPoint(14, 2), 3, 2);
    return pixmap;
}

} // namespace

const QCursor& PipetteCursor() {
    static const QCursor cursor(pipettePicture(), 0, 14);
    return cursor;
}
