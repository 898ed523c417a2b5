// Rect: drawing: box, ellipse, lines with their arrow heads, and the dimension line of three-point
// lines with its extension lines.

#include "measure/objects/rect_shape.h"
#include "measure/objects/rect_shape_roles.h"

#include <QPainter>

#include <cmath>

namespace {

// While the third point is still to come: the perpendiculars to the base through both ends, across
// the image, where the extension lines will run.
template <typename ToViewFn>
void DrawPerpendicularGuides(QPainter& painter, PointD a, PointD b, RECT img, ToViewFn view) {
    // Two coinciding ends also take this branch, so the slope below is never 0 divided by 0.
    if (a.x == b.x) {
        painter.drawLine(view({double(img.left), a.y}), view({double(img.right), a.y}));
        painter.drawLine(view({double(img.left), b.y}), view({double(img.right), b.y}));
    } else if (a.y == b.y) {
        painter.drawLine(view({a.x, double(img.top)}), view({a.x, double(img.bottom)}));
        painter.drawLine(view({b.x, double(img.top)}), view({b.x, double(img.bottom)}));
    } else {
        // The negative reciprocal of the base's slope. For a = (0,0) and b = (4,2) the base rises
        // 1/2 and this gives 4 / -2 = -2. A horizontal base would divide by zero, hence its own
        // branch above.
        const double slope = (b.x - a.x) / (a.y - b.y);
        for (const PointD& q : {a, b})
            painter.drawLine(view({0, q.y - slope * q.x}),
                             view({double(img.right), q.y + slope * (img.right - q.x)}));
    }
}

} // namespace

void Rect::DrawLine3P(QPainter& painter, const QPen& linePen, const QPen& headPen) const {
    auto view = [this](PointD p) { return ToView(std::lround(p.x), std::lround(p.y)); };
    const PointD a = ToPointD(P1()), b = ToPointD(P2());
    painter.setPen(linePen);
    // With two points there is no dimension line yet, so the base itself is drawn with the heads,
    // over the guides.
    if (pointCount == 2) {
        DrawPerpendicularGuides(painter, a, b, LayerImageRect(), view);
        DrawArrowLine(painter, view(a), view(b), startArrow, endArrow, linePen, headPen);
        return;
    }
    PointD f1, f2;
    if (!DimensionEnds(&f1, &f2))
        return;
    // Must come before the extension lines: with the third point on the base, f1 falls on a, and
    // the overshoot would be divided by a zero distance.
    if (ThirdOnBase(f1)) {
        DrawArrowLine(painter, view(a), view(b), startArrow, endArrow, linePen, headPen);
        return;
    }
    // The extension lines run from the base ends past the dimension line by the overshoot.
    const double e = Overshoot() / std::hypot(f1.x - a.x, f1.y - a.y);
    // e is the overshoot as a fraction of the distance from a to f1. At distance 40 and overshoot
    // 10 it is 0.25, and the line ends 50 pixels from a. The second line uses the same fraction.
    painter.drawLine(view(a), view({f1.x + (f1.x - a.x) * e, f1.y + (f1.y - a.y) * e}));
    painter.drawLine(view(b), view({f2.x + (f2.x - b.x) * e, f2.y + (f2.y - b.y) * e}));
    DrawArrowLine(painter, view(f1), view(f2), startArrow, endArrow, linePen, headPen);
}

void RectDrawing::Draw(QPainter& painter, bool exportMode) {
    Rect& shape = figure();
    const QPoint a = shape.ToView(shape.bounds.left, shape.bounds.top);
    const QPoint b = shape.ToView(shape.bounds.right, shape.bounds.bottom);
    const QPen linePen = CreateZoomedPen();
    QPen headPen = linePen;
    headPen.setStyle(Qt::SolidLine); // heads are never dashed
    painter.save();
    painter.setPen(linePen);
    if (shape.fillFlag)
        painter.setBrush(QColor(GetRValue(shape.brush.lbColor), GetGValue(shape.brush.lbColor),
                                GetBValue(shape.brush.lbColor)));
    else
        painter.setBrush(Qt::NoBrush);
    // The bounds keep the order of drawing, so a box dragged up or to the left has its corners
    // swapped and needs sorting. The lines below use a and b as they are, which keeps each head at
    // its own end.
    const QRect box = QRect(a, b).normalized();
    switch (shape.subtype_) {
    case kRectRectangle:
        painter.drawRect(box);
        break;
    case kRectEllipse:
        painter.drawEllipse(box);
        break;
    case kRectLine:
    case kRectVLine:
    case kRectHLine:
        DrawArrowLine(painter, a, b, shape.startArrow, shape.endArrow, linePen, headPen);
        break;
    case kRectArrow:
        // The start gets a fixed 0. The pane stores 0 to 2 for the end, which is passed on as 1 to
        // 3.
        DrawArrowLine(painter, a, b, 0, shape.endArrow + 1, linePen, headPen);
        break;
    case kRectLine3P:
    case kRectVLine3P:
    case kRectHLine3P:
        if (shape.pointCount >= 2)
            shape.DrawLine3P(painter, linePen, headPen);
        break;
    default:
        break;
    }
    painter.restore();
    // Follows the restore so that the label does not inherit the figure's pen and brush.
    DrawLabel(painter, exportMode);
}
