/*
 * Paints a sunken frame filled with a ramp from black to the chosen channel's colour, or to grey
 * for any other kind.
 */
#include "processing/ui/ref_graph.h"

#include "processing/ui/sunken_frame.h"

#include <QPainter>

CRefGraph::CRefGraph(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(8);
}

void CRefGraph::SetKind(int kind) {
    kind_ = kind;
    update();
}

QColor CRefGraph::ColumnColour(int kind, int column, int columns) {
    // Scales the column to 0..255: of 100 columns, column 50 gives 12800 / 100 = 128. The test
    // avoids dividing by zero.
    const int level = columns > 0 ? (column * 256 / columns) & 0xFF : 0;
    switch (kind) {
    case Red:
        return QColor(level, 0, 0);
    case Green:
        return QColor(0, level, 0);
    case Blue:
        return QColor(0, 0, level);
    default:
        return QColor(level, level, level);
    }
}

void CRefGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    DrawSunkenFrame(painter, r, palette());
    const QRect inner = r.adjusted(1, 1, -1, -1);
    for (int i = 0; i < inner.width(); ++i)
        painter.fillRect(inner.left() + i, inner.top(), 1, inner.height(),
                         ColumnColour(kind_, i, inner.width()));
}
