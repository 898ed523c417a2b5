#include "document/ui/view_cursors.h"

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

QPixmap blankPicture() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Black strokes on a white halo, so that the cursor shows on dark and light pictures alike.
void drawHaloed(QPainter& p, const QPainterPath& path) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(path);
}

// A pen lying from its point at (11, 20) up to the right.
QPixmap penPicture() {
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    QPainterPath body;
    body.moveTo(11, 20);
    body.lineTo(13, 15);
    body.lineTo(24, 4);
    body.lineTo(27, 7);
    body.lineTo(16, 18);
    body.closeSubpath();
    drawHaloed(p, body);
    return pixmap;
}

QPainterPath squareAtCentre(int half) {
    QPainterPath square;
    square.addRect(16 - half, 16 - half, 2 * half, 2 * half);
    return square;
}

QPixmap countAddPicture() {
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    QPainterPath target = squareAtCentre(4);
    // Eight ticks: two on each side, pointing away from the square.
    for (int along : {-2, 2}) {
        target.moveTo(16 + along, 8);
        target.lineTo(16 + along, 5);
        target.moveTo(16 + along, 24);
        target.lineTo(16 + along, 27);
        target.moveTo(8, 16 + along);
        target.lineTo(5, 16 + along);
        target.moveTo(24, 16 + along);
        target.lineTo(27, 16 + along);
    }
    drawHaloed(p, target);
    return pixmap;
}

QPixmap countDeletePicture() {
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    drawHaloed(p, squareAtCentre(5));
    return pixmap;
}

} // namespace

const QCursor& PenCursor() {
    static const QCursor cursor(penPicture(), 11, 20);
    return cursor;
}

const QCursor& CountAddCursor() {
    static const QCursor cursor(countAddPicture(), 16, 16);
    return cursor;
}

const QCursor& CountDeleteCursor() {
    static const QCursor cursor(countDeletePicture(), 16, 16);
    return cursor;
}

const QCursor& PipetteCursor() {
    static const QCursor cursor(pipettePicture(), 0, 14);
    return cursor;
}
