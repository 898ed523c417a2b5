// Poly: drawing: the closed or open outline, the point crosses of curves and the five-point
// ellipse, the fitted ellipse through a rotation, the label and the segment lengths of multipoint
// curves and multi-segment lines.

#include "measure/objects/poly_shape.h"
#include "measure/objects/poly_shape_roles.h"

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
    // With k = 3 around (10, 10) the strokes run from (7, 7) to (14, 14) and from (13, 7) to (6,
    // 14); the far ends reach one pixel beyond the half-size.
    painter.drawLine(QPoint(v.x() - k, v.y() - k), QPoint(v.x() + k + 1, v.y() + k + 1));
    painter.drawLine(QPoint(v.x() + k, v.y() - k), QPoint(v.x() - k - 1, v.y() + k + 1));
}

// A COLORREF keeps red in its lowest byte, unlike Qt's packed colours, so the channels are passed
// one by one.
QColor ColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

// Maps the image points to the view, draws the outline for the stored kind and leaves the label
// for last. Without outer points nothing is drawn, not even the label.
void PolyDrawing::Draw(QPainter& painter, bool exportMode) {
    Poly& shape = figure();
    if (shape.outer.empty())
        return;
    const ViewMapping m = shape.Mapping();
    // MulDiv returns -1 for a zero divisor, which would put every point on the same spot.
    const int r2 = m.r2 ? m.r2 : 1;
    auto view = [&](POINT p) { return QPoint(MulDiv(p.x, m.r1, r2), MulDiv(p.y, m.r1, r2)); };
    auto polygon = [&](const std::vector<POINT>& list) {
        QPolygon poly;
        for (const POINT& p : list)
            poly << view(p);
        return poly;
    };
    const QPen linePen = CreateZoomedPen();
    // Width 0 is a cosmetic pen in Qt: one pixel wide at any scale.
    QPen crossPen(ColorOf(shape.pen.lopnColor), 0);
    painter.save();
    painter.setPen(linePen);
    painter.setBrush(shape.fillFlag ? QBrush(ColorOf(shape.brush.lbColor)) : QBrush(Qt::NoBrush));
    const int kind = shape.storedKind();
    switch (kind) {
    case ObjectKind::Polygon:
        painter.drawPolygon(polygon(shape.outer), Qt::OddEvenFill);
        break;
    case ObjectKind::PolygonHollowness:
        // The hollowness is drawn as two outlines even when the fill flag is set, so the brush
        // chosen above is taken back.
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(polygon(shape.outer));
        if (!shape.inner.empty())
            painter.drawPolygon(polygon(shape.inner));
        break;
    case ObjectKind::Ellipse:
        // The crosses show the clicked points from the first one on; the ellipse joins them once a
        // fit exists.
        for (const POINT& p : shape.outer)
            DrawCross(painter, view(p));
        if (shape.fitValid) {
            const double z = shape.ZoomRatio();
            painter.save();
            // Moving to the centre comes before the turn, so the ellipse rotates about its own
            // centre. In the other order the centre would swing around the view's origin. The
            // inner save and restore keep this transform from the rest of the drawing.
            painter.translate(shape.fit.centre.x * z, shape.fit.centre.y * z);
            // The fit keeps its angle in radians, while QPainter takes degrees.
            painter.rotate(shape.fit.angle * 180.0 / std::numbers::pi);
            painter.drawEllipse(QPointF(0, 0), shape.fit.semiMajor * z, shape.fit.semiMinor * z);
            painter.restore();
        }
        break;
    case ObjectKind::Rectangle:
        if (shape.outer.size() >= 3) {
            // Only three corners are stored; the fourth is worked out for each drawing.
            QPolygon poly = polygon({shape.outer[0], shape.outer[1], shape.outer[2], shape.FourthCorner()});
            painter.drawPolygon(poly);
        } else if (shape.outer.size() == 2) {
            painter.drawLine(view(shape.outer[0]), view(shape.outer[1]));
        }
        break;
    default:
        painter.drawPolyline(polygon(shape.outer));
        // Multipoint curves share the open polyline but get no crosses.
        if (kind == ObjectKind::RandomCurve || kind == ObjectKind::MultiSegmentLine) {
            painter.setPen(crossPen);
            for (const POINT& p : shape.outer)
                DrawCross(painter, view(p));
        }
        break;
    }
    // The state is restored first, so the label does not inherit the figure's pen and brush.
    painter.restore();
    DrawLabel(painter, exportMode);
}

int PolyDrawing::GetLabelAnchor(QPoint* anchor) const {
    const Poly& shape = figure();
    // Without points the result is 0 and the anchor stays untouched, so callers must check the
    // result before using it.
    if (shape.outer.empty())
        return 0;
    *anchor = shape.ImageToView(
        {double(shape.outer[0].x) + shape.labelOffset.x, double(shape.outer[0].y) + shape.labelOffset.y});
    return 6;
}

bool PolyDrawing::IsNameShown() const {
    return !figure().outer.empty() && ShapeDrawing::IsNameShown();
}

// Each kind needs enough points for its value to have a meaning. An ellipse and a rectangle ask
// only for their own geometry, while the other kinds also depend on IsNameShown.
bool PolyDrawing::IsValueShown() const {
    const Poly& shape = figure();
    if (shape.labelType == 0)
        return false;
    const std::size_t n = shape.outer.size();
    switch (shape.storedKind()) {
    case ObjectKind::Polygon:
        return n > 2 && IsNameShown();
    case ObjectKind::PolygonHollowness:
        // The hollowness compares two areas, so both polygons need at least three points.
        return n >= 3 && shape.inner.size() > 2 && IsNameShown();
    case ObjectKind::Ellipse:
        return shape.fitValid;
    case ObjectKind::Rectangle:
        return n >= 3;
    default:
        return n >= 2 && IsNameShown();
    }
}

// Writes the length of each segment beside it, so n points give n - 1 labels. The caller makes
// sure that the kind and label type want this.
void PolyDrawing::DrawSegmentLabels(QPainter& painter) const {
    const Poly& shape = figure();
    const double s = shape.GetUnitScale();
    // Four pixels at 96 dpi, so 8 at 192 dpi.
    const int gap = MulDiv(4, Options().dpiX, 96);
    painter.save();
    painter.setFont(LabelFont());
    painter.setPen(ColorOf(Options().labelColor));
    // Written as i + 1 < size because size - 1 would wrap around on an empty list.
    for (std::size_t i = 0; i + 1 < shape.outer.size(); ++i) {
        const POINT a = shape.outer[i], b = shape.outer[i + 1];
        // The pixel distance is divided by the unit scale: from (0, 0) to (30, 40) is 50 pixels,
        // which at a scale of 10 reads 5.
        QString text = FormatSingle(std::hypot(double(a.x) - b.x, double(a.y) - b.y) / s);
        AppendLengthUnitText(text, shape.IsCalibrated());
        QPoint anchor;
        // This one pairing puts the text at the segment's start; otherwise it goes beside the
        // middle.
        if (shape.labelPosition == 1 && shape.labelType == 13)
            anchor = shape.ImageToView(ToPointD(a));
        else
            anchor = shape.ImageToView({double((a.x + b.x) / 2), double((a.y + b.y) / 2)}) + QPoint(gap, 0);
        // The text is measured with the painter's current font, so setFont has to come before the
        // loop.
        const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
        painter.drawText(PlaceLabel(anchor, 7, size), AlignmentOf(7) | Qt::TextSingleLine, text);
    }
    painter.restore();
}

void PolyDrawing::DrawLabel(QPainter& painter, bool exportMode) {
    Poly& shape = figure();
    const int kind = shape.storedKind();
    if (IsValueShown() && (shape.labelType == 13 || shape.labelType == 15 || shape.labelType == 18) &&
        shape.outer.size() > 1 &&
        (kind == ObjectKind::MultipointCurve || kind == ObjectKind::MultiSegmentLine))
        DrawSegmentLabels(painter);
    // The segment lengths come in addition to the ordinary label, not in its place.
    ShapeDrawing::DrawLabel(painter, exportMode);
}

bool PolyDrawing::GetValueText(QString* text) const {
    const Poly& shape = figure();
    // Cleared first, so that a label type which does not suit the kind leaves no old text behind.
    text->clear();
    const int kind = shape.storedKind();
    const bool closedFigure =
        kind == ObjectKind::Rectangle || kind == ObjectKind::Ellipse || kind == ObjectKind::Polygon;
    const bool calibrated = shape.IsCalibrated();
    auto length = [&](QString* t) {
        shape.Values().FormatLength(t);
        AppendLengthUnitText(*t, calibrated);
        return true;
    };
    auto area = [&](QString* t) {
        shape.Values().FormatArea(t);
        AppendAreaUnitText(*t, calibrated);
        return true;
    };
    // The label types in this first switch do not require a closed figure; those left over are
    // sorted out below, after open curves have been turned away.
    switch (shape.labelType) {
    case 2:
    case 3:
    case 15:
    case 16:
        return length(text);
    case 17:
    case 18: {
        shape.Values().FormatMeanSegmentLength(text);
        AppendLengthUnitText(*text, calibrated);
        return true;
    }
    case 19: {
        if (kind != ObjectKind::MultipointCurve && kind != ObjectKind::MultiSegmentLine)
            return false;
        length(text);
        QString mean;
        // The mean is added only when it can be formatted; otherwise the length stands alone.
        if (shape.Values().FormatMeanSegmentLength(&mean)) {
            AppendLengthUnitText(mean, calibrated);
            *text += QStringLiteral("; ") + mean;
        }
        return true;
    }
    case 21: {
        if (kind != ObjectKind::PolygonHollowness || !shape.Values().FormatHollowness(text))
            return false;
        // The percent sign counts as a unit and follows the same setting.
        if (Options().drawSizeUnit)
            *text += QLatin1Char('%');
        return true;
    }
    default:
        break;
    }
    if (!closedFigure)
        return false;
    switch (shape.labelType) {
    case 14: {
        area(text);
        QString perimeter;
        length(&perimeter);
        *text += QStringLiteral("; ") + perimeter;
        return true;
    }
    case 23: {
        double v = shape.meanIntensity;
        // A negative stored mean stands for no value, so it is measured now. The result stays in
        // the local variable and is not kept in the shape.
        if (v < 0 && !shape.Values().GetMeanIntensity(&v))
            return false;
        *text = FormatSingle(v);
        return true;
    }
    case 12:
        // For the other closed kinds the break leads to the area at the end, as for any label type
        // not listed here.
        if (kind != ObjectKind::Ellipse)
            break;
        return shape.Values().FormatEccentricity(text);
    case 5:
        if (kind != ObjectKind::Ellipse)
            break;
        return shape.Values().FormatDiameter(text);
    default:
        break;
    }
    return area(text);
}
