// ShapeDrawing: what every class draws alike: the selection handles (where the editing role puts
// them) and the pen scaled to the zoom.

#include "measure/objects/shape.h"

#include "config/display_helpers.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <vector>

// Handles invert what lies under them, so that they show on any picture.
void ShapeDrawing::DrawHandles(QPainter& painter) const {
    const Shape& shape = figure();
    const int h = Options().handleHalfSize;
    const double z = shape.ZoomRatio();
    std::vector<QPoint> drawn;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0));
    for (int i = 1; i <= shape.Editing().GetHandleCount(); ++i) {
        const PointD p = shape.Editing().GetHandlePoint(i);
        const QPoint v(int(p.x * z), int(p.y * z));
        // Inverting twice would erase the mark.
        if (std::find(drawn.begin(), drawn.end(), v) != drawn.end())
            continue;
        drawn.push_back(v);
        // The stroked outline covers x - h .. x + h, as the filled-less square (x - h, y - h,
        // x + h + 1, y + h + 1) does.
        painter.drawRect(QRect(v.x() - h, v.y() - h, 2 * h, 2 * h));
    }
    painter.restore();
}

double ShapeDrawing::GetZoomedPenWidth() const {
    const Shape& shape = figure();
    if (shape.pen.lopnWidth.x <= 0)
        return 1.0;
    return std::max(1.0, shape.pen.lopnWidth.x * shape.ZoomRatio());
}

// Pens of one pixel or less stay cosmetic (one device pixel at any zoom); wider ones end flat,
// exactly at the end points.
QPen ShapeDrawing::CreateZoomedPen() const {
    const Shape& shape = figure();
    const ViewMapping m = shape.Mapping();
    const int width = MulDiv(shape.pen.lopnWidth.x, m.r1, m.r2 ? m.r2 : 1);
    const COLORREF c = shape.pen.lopnColor;
    QPen p(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    p.setStyle(PenStyleFromGdi(int(shape.pen.lopnStyle)));
    if (width > 1) {
        p.setWidth(width);
        p.setCapStyle(Qt::FlatCap);
    } else {
        p.setWidth(0);
    }
    return p;
}
