// Circle: drawing: circles with their diameter line, the arc, two circles with the line of their
// centres, the ring (filled odd-even between its two circles), polylines for circles not yet
// defined, the name label and the ring's two value annotations with their leader lines.

#include "measure/objects/circle_shape.h"

#include "measure/objects/units.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>
#include <numbers>

namespace {

QColor ColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

void Circle::Draw(QPainter& painter, bool exportMode) {
    const double z = ZoomRatio();
    auto view = [&](PointD pt) { return QPointF(pt.x * z, pt.y * z); };
    auto viewInt = [&](POINT pt) { return ImageToView(ToPointD(pt)); };
    auto polyline = [&](int from, int n) {
        QPolygon poly;
        for (int k = 0; k < n; ++k)
            poly << viewInt(Slot(from + k));
        if (poly.size() >= 2)
            painter.drawPolyline(poly);
    };
    auto ellipse = [&](const CircleFit& c) {
        painter.drawEllipse(view(c.centre), c.radius * z, c.radius * z);
    };
    painter.save();
    painter.setPen(CreateZoomedPen());
    const QBrush fill = fillFlag ? QBrush(ColorOf(brush.lbColor)) : QBrush(Qt::NoBrush);
    painter.setBrush(fill);
    CircleFit a, b;
    switch (variant_) {
    case kCircleArc: {
        ArcSpan span;
        if (GetArc(&a, &span)) {
            painter.setBrush(Qt::NoBrush);
            QPainterPath path;
            const QRectF box(view({a.centre.x - a.radius, a.centre.y - a.radius}),
                             view({a.centre.x + a.radius, a.centre.y + a.radius}));
            // Qt's angles run counter-clockwise on the screen, image angles clockwise.
            const double start = -span.startAngle * 180 / std::numbers::pi;
            path.arcMoveTo(box, start);
            path.arcTo(box, start, -span.theta * 180 / std::numbers::pi);
            painter.drawPath(path);
        } else {
            polyline(0, std::min(pointCount, 3));
        }
        break;
    }
    case kCircleCentre:
    case kCircleTwoPoints:
    case kCircleThreePoints:
        if (GetCircle(&a)) {
            ellipse(a);
            if (variant_ == kCircleCentre)
                painter.drawLine(viewInt({2 * p[0].x - p[1].x, 2 * p[0].y - p[1].y}), viewInt(p[1]));
            else if (variant_ == kCircleTwoPoints)
                painter.drawLine(viewInt(p[0]), viewInt(p[1]));
            else
                painter.drawLine(view({2 * a.centre.x - p[2].x, 2 * a.centre.y - p[2].y}),
                                 view(ToPointD(p[2])));
        } else {
            polyline(0, std::min(pointCount, 3));
        }
        break;
    case kTwoCirclesCentre:
        if (pointCount >= 2 && GetFirstCircle(&a))
            ellipse(a);
        if (pointCount >= 4 && GetSecondCircle(&b)) {
            ellipse(b);
            if (p[0].x != q[0].x || p[0].y != q[0].y)
                painter.drawLine(viewInt(p[0]), viewInt(q[0]));
        }
        break;
    case kTwoCirclesThreePoints:
    case kCircleHollowness: {
        if (pointCount < 3) {
            polyline(0, pointCount);
            break;
        }
        const bool first = GetFirstCircle(&a);
        if (first)
            ellipse(a);
        else
            polyline(0, 3);
        const bool second = pointCount == 6 && GetSecondCircle(&b);
        if (second)
            ellipse(b);
        else
            polyline(3, std::clamp(pointCount - 3, 0, 3));
        if (variant_ == kTwoCirclesThreePoints && first && second)
            painter.drawLine(view(a.centre), view(b.centre));
        break;
    }
    default: {
        PointD c;
        double rin = 0, rout = 0;
        bool hasIn = false, hasOut = false;
        if (!RingGeometry(&c, &rin, &hasIn, &rout, &hasOut))
            break;
        painter.setBrush(Qt::NoBrush);
        if (fillFlag && hasIn && hasOut) {
            // The ring alone: the odd-even fill of the two discs.
            QPainterPath ring;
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
    DrawLabel(painter, exportMode);
}

int Circle::GetLabelAnchor(QPoint* anchor) const {
    auto place = [&](PointD pt, int code) {
        *anchor = ImageToView({pt.x + labelOffset.x, pt.y + labelOffset.y});
        return code;
    };
    CircleFit a, b;
    PointD c;
    switch (variant_) {
    case kCircleTwoPoints:
        return place({double((p[0].x + p[1].x) / 2), double((p[0].y + p[1].y) / 2)}, 6);
    case kCircleThreePoints:
        if (GetCircle(&a))
            return place(a.centre, 6);
        return place({double((p[0].x + p[1].x + p[2].x) / 3), double((p[0].y + p[1].y + p[2].y) / 3)}, 6);
    case kAnnulusCentre:
        return place(ToPointD(p[0]), 3);
    case kAnnulusThreePoints:
        if (GetAnnulusCenter(&c))
            return place(c, 3);
        return place({0, 0}, 3);
    case kTwoCirclesCentre:
    case kTwoCirclesThreePoints:
        if (GetBothCircles(&a, &b))
            return place(
                {std::trunc((a.centre.x + b.centre.x) / 2), std::trunc((a.centre.y + b.centre.y) / 2)}, 9);
        return place({0, 0}, 9);
    default:
        return place(ToPointD(p[0]), 6);
    }
}

bool Circle::IsNameShown() const {
    if (!Shape::IsNameShown() || labelType == 0)
        return false;
    if (variant_ == kCircleThreePoints)
        return pointCount == 3;
    if (variant_ == kTwoCirclesCentre)
        return pointCount == 4;
    if (variant_ == kTwoCirclesThreePoints || variant_ == kCircleHollowness)
        return pointCount == 6;
    return true;
}

bool Circle::GetValueText(QString* text) const {
    text->clear();
    const bool calibrated = IsCalibrated();
    auto length = [&](bool ok) {
        if (ok)
            AppendLengthUnitText(*text, calibrated);
        return ok;
    };
    if (IsAnnulus())
        return false;
    if (variant_ == kCircleHollowness) {
        if (!FormatHollowness(text))
            return false;
        if (Options().drawSizeUnit)
            *text += QLatin1Char('%');
        return true;
    }
    if (IsTwoCircles()) {
        if (labelType == 23)
            return const_cast<Circle*>(this)->FormatMeanIntensity(text, true);
        return length(FormatDistance(text));
    }
    if (variant_ == kCircleArc) {
        switch (labelType) {
        case 2:
            return length(FormatLength(text));
        case 6:
            return length(FormatRadius(text));
        case 7:
            return length(FormatDiameter(text));
        case 8:
            if (!FormatAngle(text))
                return false;
            AppendAngleUnitText(*text);
            return true;
        default:
            return false;
        }
    }
    switch (labelType) {
    case 3:
        return length(FormatLength(text));
    case 6:
        return length(FormatRadius(text));
    case 7:
        return length(FormatDiameter(text));
    case 14: {
        if (!FormatArea(text))
            return false;
        AppendAreaUnitText(*text, calibrated);
        QString perimeter;
        if (FormatLength(&perimeter)) {
            AppendLengthUnitText(perimeter, calibrated);
            *text += QStringLiteral("; ") + perimeter;
        }
        return true;
    }
    case 23:
        return const_cast<Circle*>(this)->FormatMeanIntensity(text, true);
    default:
        if (!FormatArea(text))
            return false;
        AppendAreaUnitText(*text, calibrated);
        return true;
    }
}

namespace {

// The text of one ring annotation for a circle of radius r (image pixels).
QString AnnotationText(int labelType, double r, double s, bool calibrated) {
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
        return QString();
    }
}

} // namespace

void Circle::DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode) {
    if (!IsAnnulus() || labelType == 0)
        return;
    PointD c;
    double radii[2] = {0, 0};
    bool has[2] = {false, false};
    if (!RingGeometry(&c, &radii[0], &has[0], &radii[1], &has[1]))
        return;
    const POINT radiusPoint[2] = {variant_ == kAnnulusCentre ? p[1] : p[0],
                                  variant_ == kAnnulusCentre ? p[2] : q[0]};
    const int codes[2] = {6, 3};
    const ViewMapping m = Mapping();
    const double s = GetUnitScale();
    painter.save();
    painter.setFont(LabelFont());
    for (int k = 0; k < 2; ++k) {
        if (!has[k])
            continue;
        const PointD rp = ToPointD(radiusPoint[k]);
        if (!layoutOnly) {
            painter.setPen(QPen(ColorOf(Options().labelColor), 0));
            const PointD from = labelType == 6 ? c : PointD{2 * c.x - rp.x, 2 * c.y - rp.y};
            painter.drawLine(ImageToView(from), ImageToView(rp));
        }
        const QString text = AnnotationText(labelType, radii[k], s, IsCalibrated());
        const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
        if (text.isEmpty() || size.width() < 1)
            continue;
        const QPoint anchor = ImageToView({c.x + valueLabelOffset[k].x, c.y + valueLabelOffset[k].y});
        const QRect box = PlaceLabel(anchor, codes[k], size);
        if (layoutOnly)
            valueLabelRect[k] = box.translated(m.originX, m.originY);
        else
            DrawLabelBox(painter, box, codes[k], text, exportMode);
    }
    painter.restore();
}
