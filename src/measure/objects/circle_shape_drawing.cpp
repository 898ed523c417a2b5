// Circle: drawing: circles with their diameter line, the arc, two circles with the line of their
// centres, the ring (filled odd-even between its two circles), polylines for circles not yet
// defined, the name label and the ring's two value annotations with their leader lines.

#include "measure/objects/circle_shape.h"
#include "measure/objects/circle_shape_roles.h"

#include "measure/objects/units.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>
#include <numbers>

namespace {

// Paints the figure and supplies its label texts and positions. Draw scales image coordinates by
// the zoom, picks the shapes by variant and falls back to polylines where no circle can be fitted
// yet, then hands over to DrawLabel. GetLabelAnchor, IsNameShown and GetValueText give the place,
// visibility and value of the single label. Rings are the exception: they return no value text
// there, and DrawValueLabels writes one annotation for each of their two circles. That method can
// also run for layout alone, storing the rectangles without painting.
QColor ColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

void CircleDrawing::Draw(QPainter& painter, bool exportMode) {
    Circle& shape = figure();
    const double z = shape.ZoomRatio();
    // Keeps fractions, since a fitted centre or radius is seldom a whole pixel.
    auto view = [&](PointD pt) { return QPointF(pt.x * z, pt.y * z); };
    auto viewInt = [&](POINT pt) { return shape.ImageToView(ToPointD(pt)); };
    // Walks the variant's slots, so starting at 3 gives the Q points of the three-point pairs.
    // Fewer than two points draw nothing.
    auto polyline = [&](int from, int n) {
        QPolygon poly;
        for (int k = 0; k < n; ++k)
            poly << viewInt(shape.Slot(from + k));
        if (poly.size() >= 2)
            painter.drawPolyline(poly);
    };
    auto ellipse = [&](const CircleFit& c) {
        painter.drawEllipse(view(c.centre), c.radius * z, c.radius * z);
    };
    // Pen and brush changes last until the restore at the end, so every case must leave by break
    // and not by return.
    painter.save();
    painter.setPen(CreateZoomedPen());
    const QBrush fill = shape.fillFlag ? QBrush(ColorOf(shape.brush.lbColor)) : QBrush(Qt::NoBrush);
    painter.setBrush(fill);
    CircleFit a, b;
    switch (shape.variant_) {
    case kCircleArc: {
        ArcSpan span;
        if (shape.GetArc(&a, &span)) {
            // Without this Qt would fill the open path as if a chord closed it.
            painter.setBrush(Qt::NoBrush);
            QPainterPath path;
            // The square around the full circle, which is what Qt's arc calls expect.
            const QRectF box(view({a.centre.x - a.radius, a.centre.y - a.radius}),
                             view({a.centre.x + a.radius, a.centre.y + a.radius}));
            // Qt's angles run counter-clockwise on the screen, image angles clockwise.
            const double start = -span.startAngle * 180 / std::numbers::pi;
            // Moves to the start without drawing; arcTo alone would first draw a line from the
            // path's origin. An image angle of pi/2, straight down, becomes -90 degrees.
            path.arcMoveTo(box, start);
            // The sweep is negated like the start: theta = pi/2 from -90 ends at -180 degrees,
            // which is the left side of the circle.
            path.arcTo(box, start, -span.theta * 180 / std::numbers::pi);
            painter.drawPath(path);
        } else {
            polyline(0, std::min(shape.pointCount, 3));
        }
        break;
    }
    case kCircleCentre:
    case kCircleTwoPoints:
    case kCircleThreePoints:
        if (shape.GetCircle(&a)) {
            ellipse(a);
            // The diameter needs the point opposite P2, found by mirroring it in the centre:
            // centre (10,10) and P2 (13,14) give (7,6).
            if (shape.variant_ == kCircleCentre)
                painter.drawLine(viewInt({2 * shape.p[0].x - shape.p[1].x, 2 * shape.p[0].y - shape.p[1].y}),
                                 viewInt(shape.p[1]));
            else if (shape.variant_ == kCircleTwoPoints)
                painter.drawLine(viewInt(shape.p[0]), viewInt(shape.p[1]));
            else
                painter.drawLine(view({2 * a.centre.x - shape.p[2].x, 2 * a.centre.y - shape.p[2].y}),
                                 view(ToPointD(shape.p[2])));
        } else {
            // Reached by three collinear or coincident points, as well as by a circle with points
            // still to come.
            polyline(0, std::min(shape.pointCount, 3));
        }
        break;
    case kTwoCirclesCentre:
        if (shape.pointCount >= 2 && shape.GetFirstCircle(&a))
            ellipse(a);
        if (shape.pointCount >= 4 && shape.GetSecondCircle(&b)) {
            ellipse(b);
            // No line is drawn between centres that coincide.
            if (shape.p[0].x != shape.q[0].x || shape.p[0].y != shape.q[0].y)
                painter.drawLine(viewInt(shape.p[0]), viewInt(shape.q[0]));
        }
        break;
    case kTwoCirclesThreePoints:
    case kCircleHollowness: {
        if (shape.pointCount < 3) {
            polyline(0, shape.pointCount);
            break;
        }
        const bool first = shape.GetFirstCircle(&a);
        if (first)
            ellipse(a);
        else
            polyline(0, 3);
        // The first circle is drawn by its own result, so a collinear first triple does not hide a
        // good second circle.
        const bool second = shape.pointCount == 6 && shape.GetSecondCircle(&b);
        if (second)
            ellipse(b);
        else
            polyline(3, std::clamp(shape.pointCount - 3, 0, 3));
        // The hollowness shows its two circles without a line between the centres.
        if (shape.variant_ == kTwoCirclesThreePoints && first && second)
            painter.drawLine(view(a.centre), view(b.centre));
        break;
    }
    // Both ring variants end up here.
    default: {
        PointD c;
        double rin = 0, rout = 0;
        bool hasIn = false, hasOut = false;
        if (!shape.RingGeometry(&c, &rin, &hasIn, &rout, &hasOut))
            break;
        // The outlines below must not fill, or the outer disc would cover the hole.
        painter.setBrush(Qt::NoBrush);
        if (shape.fillFlag && hasIn && hasOut) {
            // The ring alone: the odd-even fill of the two discs.
            QPainterPath ring;
            // Area inside both circles is covered twice and stays empty, area inside just one is
            // filled. This holds whichever of the two radii is larger.
            ring.setFillRule(Qt::OddEvenFill);
            ring.addEllipse(view(c), rin * z, rin * z);
            ring.addEllipse(view(c), rout * z, rout * z);
            painter.fillPath(ring, fill);
        }
        if (hasOut)
            painter.drawEllipse(view(c), rout * z, rout * z);
        if (hasIn)
            painter.drawEllipse(view(c), rin * z, rin * z);
        break;
    }
    }
    painter.restore();
    // Called after the restore, so the label does not inherit the figure's pen and brush.
    DrawLabel(painter, exportMode);
}

// The user's label offset is added in image coordinates before the conversion, so it scales with
// the zoom. The returned code goes with the anchor, as the codes given to PlaceLabel do.
int CircleDrawing::GetLabelAnchor(QPoint* anchor) const {
    const Circle& shape = figure();
    auto place = [&](PointD pt, int code) {
        *anchor = shape.ImageToView({pt.x + shape.labelOffset.x, pt.y + shape.labelOffset.y});
        return code;
    };
    CircleFit a, b;
    PointD c;
    switch (shape.variant_) {
    case kCircleTwoPoints:
        // The division is done on integers, so the anchor sits on whole pixels: x values 3 and 6
        // give 4.
        return place({double((shape.p[0].x + shape.p[1].x) / 2), double((shape.p[0].y + shape.p[1].y) / 2)},
                     6);
    case kCircleThreePoints:
        if (shape.GetCircle(&a))
            return place(a.centre, 6);
        // Three points without a circle have no centre, so their mean takes its place.
        return place({double((shape.p[0].x + shape.p[1].x + shape.p[2].x) / 3),
                      double((shape.p[0].y + shape.p[1].y + shape.p[2].y) / 3)},
                     6);
    case kAnnulusCentre:
        return place(ToPointD(shape.p[0]), 3);
    case kAnnulusThreePoints:
        if (shape.GetAnnulusCenter(&c))
            return place(c, 3);
        return place({0, 0}, 3);
    case kTwoCirclesCentre:
    case kTwoCirclesThreePoints:
        // Truncated to whole pixels: centres at x 10.5 and 13 give 11.75, which becomes 11.
        if (shape.GetBothCircles(&a, &b))
            return place(
                {std::trunc((a.centre.x + b.centre.x) / 2), std::trunc((a.centre.y + b.centre.y) / 2)}, 9);
        // With a circle missing, the anchor is the image origin plus the label offset.
        return place({0, 0}, 9);
    default:
        return place(ToPointD(shape.p[0]), 6);
    }
}

bool CircleDrawing::IsNameShown() const {
    const Circle& shape = figure();
    if (!ShapeDrawing::IsNameShown() || shape.labelType == 0)
        return false;
    // These variants wait for their full number of points, so no name appears while they are being
    // built.
    if (shape.variant_ == kCircleThreePoints)
        return shape.pointCount == 3;
    if (shape.variant_ == kTwoCirclesCentre)
        return shape.pointCount == 4;
    if (shape.variant_ == kTwoCirclesThreePoints || shape.variant_ == kCircleHollowness)
        return shape.pointCount == 6;
    return true;
}

bool CircleDrawing::GetValueText(QString* text) const {
    const Circle& shape = figure();
    text->clear();
    const bool calibrated = shape.IsCalibrated();
    // The unit is added only when the formatter succeeded, and its result is passed on.
    auto length = [&](bool ok) {
        if (ok)
            AppendLengthUnitText(*text, calibrated);
        return ok;
    };
    // The values of a ring belong to DrawValueLabels.
    if (shape.IsAnnulus())
        return false;
    // The hollowness has one value, so the label type is not consulted.
    if (shape.variant_ == kCircleHollowness) {
        if (!shape.Values().FormatHollowness(text))
            return false;
        if (Options().drawSizeUnit)
            *text += QLatin1Char('%');
        return true;
    }
    if (shape.IsTwoCircles()) {
        if (shape.labelType == 23)
            return const_cast<Circle&>(figure()).Values().FormatMeanIntensity(text, true);
        return length(shape.Values().FormatDistance(text));
    }
    // An arc's length has label type 2, while the closed circles below use 3. Any type not listed
    // gives an arc no text.
    if (shape.variant_ == kCircleArc) {
        switch (shape.labelType) {
        case 2:
            return length(shape.Values().FormatLength(text));
        case 6:
            return length(shape.Values().FormatRadius(text));
        case 7:
            return length(shape.Values().FormatDiameter(text));
        case 8:
            if (!shape.Values().FormatAngle(text))
                return false;
            AppendAngleUnitText(*text);
            return true;
        default:
            return false;
        }
    }
    switch (shape.labelType) {
    case 3:
        return length(shape.Values().FormatLength(text));
    case 6:
        return length(shape.Values().FormatRadius(text));
    case 7:
        return length(shape.Values().FormatDiameter(text));
    // The perimeter is an addition: if it cannot be formatted, the area still stands alone.
    case 14: {
        if (!shape.Values().FormatArea(text))
            return false;
        AppendAreaUnitText(*text, calibrated);
        QString perimeter;
        if (shape.Values().FormatLength(&perimeter)) {
            AppendLengthUnitText(perimeter, calibrated);
            *text += QStringLiteral("; ") + perimeter;
        }
        return true;
    }
    case 23:
        return const_cast<Circle&>(figure()).Values().FormatMeanIntensity(text, true);
    // Unlike the arc, a closed circle falls back to its area for every other label type.
    default:
        if (!shape.Values().FormatArea(text))
            return false;
        AppendAreaUnitText(*text, calibrated);
        return true;
    }
}

namespace {

// The text of one ring annotation for a circle of radius r (image pixels).
QString AnnotationText(int labelType, double r, double s, bool calibrated) {
    // Lengths are divided by the scale s and areas by its square. With r = 50 and s = 10, type 6
    // gives 5, type 7 gives 10 and type 9 gives about 78.54.
    const double pi = std::numbers::pi;
    QString length;
    auto withLength = [&](double v) {
        QString t = FormatSingle(v);
        AppendLengthUnitText(t, calibrated);
        return t;
    };
    auto area = [&] {
        QString t = FormatSingle(pi * r * r / (s * s));
        AppendAreaUnitText(t, calibrated);
        return t;
    };
    switch (labelType) {
    case 3:
        return withLength(2 * pi * r / s);
    case 6:
        return withLength(r / s);
    case 7:
        return withLength(2 * r / s);
    case 9:
        return area();
    case 14:
        return area() + QStringLiteral("; ") + withLength(2 * pi * r / s);
    default:
        // The caller takes an empty text to mean that no box is wanted.
        return QString();
    }
}

} // namespace

void CircleDrawing::DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode) {
    Circle& shape = figure();
    if (!shape.IsAnnulus() || shape.labelType == 0)
        return;
    PointD c;
    double radii[2] = {0, 0};
    bool has[2] = {false, false};
    if (!shape.RingGeometry(&c, &radii[0], &has[0], &radii[1], &has[1]))
        return;
    // One defining point on each circle, inner first. The arrays of radii, codes, offsets and
    // rectangles all use this same index.
    const POINT radiusPoint[2] = {shape.variant_ == kAnnulusCentre ? shape.p[1] : shape.p[0],
                                  shape.variant_ == kAnnulusCentre ? shape.p[2] : shape.q[0]};
    const int codes[2] = {6, 3};
    const ViewMapping m = shape.Mapping();
    const double s = shape.GetUnitScale();
    painter.save();
    // Must come before the text is measured, since the box size is taken from the painter's font
    // metrics.
    painter.setFont(LabelFont());
    for (int k = 0; k < 2; ++k) {
        if (!has[k])
            continue;
        const PointD rp = ToPointD(radiusPoint[k]);
        if (!layoutOnly) {
            // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
            painter.setPen(QPen(ColorOf(Options().labelColor), 0));
            // For the radius the leader starts at the centre, otherwise it spans the whole
            // diameter: centre (20,20) and point (26,28) give the start (14,12).
            const PointD from = shape.labelType == 6 ? c : PointD{2 * c.x - rp.x, 2 * c.y - rp.y};
            painter.drawLine(shape.ImageToView(from), shape.ImageToView(rp));
        }
        const QString text = AnnotationText(shape.labelType, radii[k], s, shape.IsCalibrated());
        const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
        if (text.isEmpty() || size.width() < 1)
            continue;
        // Measured from the centre, so an annotation follows its ring when that moves.
        const QPoint anchor =
            shape.ImageToView({c.x + shape.valueLabelOffset[k].x, c.y + shape.valueLabelOffset[k].y});
        const QRect box = PlaceLabel(anchor, codes[k], size);
        // The stored rectangle includes the mapping's origin, while painting uses the box without
        // it.
        if (layoutOnly)
            shape.valueLabelRect[k] = box.translated(m.originX, m.originY);
        else
            DrawLabelBox(painter, box, codes[k], text, exportMode);
    }
    painter.restore();
}
