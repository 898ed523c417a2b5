// Poly: drawing: the closed or open outline, the point crosses of curves and the five-point
// ellipse, the fitted ellipse through a rotation, the label and the segment lengths of multipoint
// curves and multi-segment lines.

#include "measure/objects/poly_shape.h"

#include "measure/objects/object_kind.h"
#include "measure/objects/units.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <numbers>

namespace {

// A point cross two strokes wide of the handle half-size around a view point.
void DrawCross(QPainter& painter, QPoint v) {
    const int k = Options().handleHalfSize;
    painter.drawLine(QPoint(v.x() - k, v.y() - k), QPoint(v.x() + k + 1, v.y() + k + 1));
    painter.drawLine(QPoint(v.x() + k, v.y() - k), QPoint(v.x() - k - 1, v.y() + k + 1));
}

QColor ColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

void Poly::Draw(QPainter& painter, bool exportMode) {
    if (outer.empty())
        return;
    const ViewMapping m = Mapping();
    const int r2 = m.r2 ? m.r2 : 1;
    auto view = [&](POINT p) { return QPoint(MulDiv(p.x, m.r1, r2), MulDiv(p.y, m.r1, r2)); };
    auto polygon = [&](const std::vector<POINT>& list) {
        QPolygon poly;
        for (const POINT& p : list)
            poly << view(p);
        return poly;
    };
    const QPen linePen = CreateZoomedPen();
    QPen crossPen(ColorOf(pen.lopnColor), 0);
    painter.save();
    painter.setPen(linePen);
    painter.setBrush(fillFlag ? QBrush(ColorOf(brush.lbColor)) : QBrush(Qt::NoBrush));
    const int kind = storedKind();
    switch (kind) {
    case ObjectKind::Polygon:
        painter.drawPolygon(polygon(outer), Qt::OddEvenFill);
        break;
    case ObjectKind::PolygonHollowness:
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(polygon(outer));
        if (!inner.empty())
            painter.drawPolygon(polygon(inner));
        break;
    case ObjectKind::Ellipse:
        for (const POINT& p : outer)
            DrawCross(painter, view(p));
        if (fitValid) {
            const double z = ZoomRatio();
            painter.save();
            painter.translate(fit.centre.x * z, fit.centre.y * z);
            painter.rotate(fit.angle * 180.0 / std::numbers::pi);
            painter.drawEllipse(QPointF(0, 0), fit.semiMajor * z, fit.semiMinor * z);
            painter.restore();
        }
        break;
    case ObjectKind::Rectangle:
        if (outer.size() >= 3) {
            QPolygon poly = polygon({outer[0], outer[1], outer[2], FourthCorner()});
            painter.drawPolygon(poly);
        } else if (outer.size() == 2) {
            painter.drawLine(view(outer[0]), view(outer[1]));
        }
        break;
    default:
        painter.drawPolyline(polygon(outer));
        if (kind == ObjectKind::RandomCurve || kind == ObjectKind::MultiSegmentLine) {
            painter.setPen(crossPen);
            for (const POINT& p : outer)
                DrawCross(painter, view(p));
        }
        break;
    }
    painter.restore();
    DrawLabel(painter, exportMode);
}

int Poly::GetLabelAnchor(QPoint* anchor) const {
    if (outer.empty())
        return 0;
    *anchor = ImageToView({double(outer[0].x) + labelOffset.x, double(outer[0].y) + labelOffset.y});
    return 6;
}

bool Poly::IsNameShown() const {
    return !outer.empty() && Shape::IsNameShown();
}

bool Poly::IsValueShown() const {
    if (labelType == 0)
        return false;
    const std::size_t n = outer.size();
    switch (storedKind()) {
    case ObjectKind::Polygon:
        return n > 2 && IsNameShown();
    case ObjectKind::PolygonHollowness:
        return n >= 3 && inner.size() > 2 && IsNameShown();
    case ObjectKind::Ellipse:
        return fitValid;
    case ObjectKind::Rectangle:
        return n >= 3;
    default:
        return n >= 2 && IsNameShown();
    }
}

void Poly::DrawSegmentLabels(QPainter& painter) const {
    const double s = GetUnitScale();
    const int gap = MulDiv(4, Options().dpiX, 96);
    painter.save();
    painter.setFont(LabelFont());
    painter.setPen(ColorOf(Options().labelColor));
    for (std::size_t i = 0; i + 1 < outer.size(); ++i) {
        const POINT a = outer[i], b = outer[i + 1];
        QString text = FormatSingle(std::hypot(double(a.x) - b.x, double(a.y) - b.y) / s);
        AppendLengthUnitText(text, IsCalibrated());
        QPoint anchor;
        if (labelPosition == 1 && labelType == 13)
            anchor = ImageToView(ToPointD(a));
        else
            anchor = ImageToView({double((a.x + b.x) / 2), double((a.y + b.y) / 2)}) + QPoint(gap, 0);
        const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
        painter.drawText(PlaceLabel(anchor, 7, size), AlignmentOf(7) | Qt::TextSingleLine, text);
    }
    painter.restore();
}

void Poly::DrawLabel(QPainter& painter, bool exportMode) {
    const int kind = storedKind();
    if (IsValueShown() && (labelType == 13 || labelType == 15 || labelType == 18) && outer.size() > 1 &&
        (kind == ObjectKind::MultipointCurve || kind == ObjectKind::MultiSegmentLine))
        DrawSegmentLabels(painter);
    Shape::DrawLabel(painter, exportMode);
}

bool Poly::GetValueText(QString* text) const {
    text->clear();
    const int kind = storedKind();
    const bool closedFigure =
        kind == ObjectKind::Rectangle || kind == ObjectKind::Ellipse || kind == ObjectKind::Polygon;
    const bool calibrated = IsCalibrated();
    auto length = [&](QString* t) {
        FormatLength(t);
        AppendLengthUnitText(*t, calibrated);
        return true;
    };
    auto area = [&](QString* t) {
        FormatArea(t);
        AppendAreaUnitText(*t, calibrated);
        return true;
    };
    switch (labelType) {
    case 2:
    case 3:
    case 15:
    case 16:
        return length(text);
    case 17:
    case 18: {
        FormatMeanSegmentLength(text);
        AppendLengthUnitText(*text, calibrated);
        return true;
    }
    case 19: {
        if (kind != ObjectKind::MultipointCurve && kind != ObjectKind::MultiSegmentLine)
            return false;
        length(text);
        QString mean;
        if (FormatMeanSegmentLength(&mean)) {
            AppendLengthUnitText(mean, calibrated);
            *text += QStringLiteral("; ") + mean;
        }
        return true;
    }
    case 21: {
        if (kind != ObjectKind::PolygonHollowness || !FormatHollowness(text))
            return false;
        if (Options().drawSizeUnit)
            *text += QLatin1Char('%');
        return true;
    }
    default:
        break;
    }
    if (!closedFigure)
        return false;
    switch (labelType) {
    case 14: {
        area(text);
        QString perimeter;
        length(&perimeter);
        *text += QStringLiteral("; ") + perimeter;
        return true;
    }
    case 23: {
        double v = meanIntensity;
        if (v < 0 && !GetMeanIntensity(&v))
            return false;
        *text = FormatSingle(v);
        return true;
    }
    case 12:
        if (kind != ObjectKind::Ellipse)
            break;
        return FormatEccentricity(text);
    case 5:
        if (kind != ObjectKind::Ellipse)
            break;
        return FormatDiameter(text);
    default:
        break;
    }
    return area(text);
}
