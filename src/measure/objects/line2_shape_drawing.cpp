// Line2: drawing: the segments, centre lines and extension lines, the labels (lengths of the
// perpendiculars, the distance line of the parallels, the single label of profile degree and
// flatness ratio), and the rows, items and points it reports, with the property pane's edits.

#include "measure/objects/line2_shape.h"

#include "config/display_helpers.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <QPainter>

#include <cmath>

namespace {

QString Tr(const char* key) {
    return lngx_string(key);
}

QColor ColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

bool Between(PointD x, POINT a, POINT b) {
    if (std::fabs(double(a.x) - b.x) < kDblEpsilon)
        return x.y >= std::min(a.y, b.y) && x.y <= std::max(a.y, b.y);
    return x.x >= std::min(a.x, b.x) && x.x <= std::max(a.x, b.x);
}

POINT Nearer(PointD x, POINT a, POINT b) {
    const double da = (x.x - a.x) * (x.x - a.x) + (x.y - a.y) * (x.y - a.y);
    const double db = (x.x - b.x) * (x.x - b.x) + (x.y - b.y) * (x.y - b.y);
    return da <= db ? a : b;
}

} // namespace

void Line2::Draw(QPainter& painter, bool exportMode) {
    const int n = (!IsParallel4() && pointCount == 3) ? 2 : std::clamp(pointCount, 0, 8);
    if (n < 2)
        return;
    const double z = ZoomRatio();
    auto view = [&](PointD p) { return QPointF(p.x * z, p.y * z); };
    auto viewI = [&](POINT p) { return view(ToPointD(p)); };
    QPen measure(ColorOf(measurePen.lopnColor));
    measure.setStyle(PenStyleFromGdi(int(measurePen.lopnStyle)));
    measure.setWidthF(std::max(1.0, measurePen.lopnWidth.x * z));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(CreateZoomedPen());
    for (int s = 0; s + 1 < n; s += 2)
        painter.drawLine(viewI(pt[s]), viewI(pt[s + 1]));
    if (measureLine) {
        painter.setPen(measure);
        if (IsParallel4()) {
            PointD a, b;
            for (int pair = 0; pair < 2 && n >= 4 * (pair + 1); ++pair) {
                CentreLine(pair, &a, &b);
                painter.drawLine(view(a), view(b));
            }
        }
        PointD x;
        if (variant_ == kLine2Perpendicular4 && n >= 4 && Intersection(&x)) {
            for (int s = 0; s < 2; ++s)
                if (!Between(x, pt[2 * s], pt[2 * s + 1]))
                    painter.drawLine(view(x), viewI(Nearer(x, pt[2 * s], pt[2 * s + 1])));
        }
        if (variant_ == kLine2Perpendicular3 && n >= 4) {
            if (!Between(ToPointD(pt[3]), pt[0], pt[1]))
                painter.drawLine(viewI(pt[3]), viewI(Nearer(ToPointD(pt[3]), pt[0], pt[1])));
            // A segment through P2 as long as the base, centred on P2.
            const double dx = double(pt[1].x) - pt[0].x, dy = double(pt[1].y) - pt[0].y;
            const double len = std::hypot(dx, dy);
            if (len > 0) {
                const PointD h{dx / 2, dy / 2};
                painter.drawLine(viewI(pt[2]), view({pt[2].x + h.x, pt[2].y + h.y}));
                painter.drawLine(viewI(pt[2]), view({pt[2].x - h.x, pt[2].y - h.y}));
            }
        }
    }
    painter.restore();
    DrawLabel(painter, exportMode);
}

int Line2::GetLabelAnchor(QPoint* anchor) const {
    if (!IsLengthPair() || pointCount < 1)
        return 0;
    *anchor = ImageToView({double(pt[0].x) + labelOffset.x, double(pt[0].y) + labelOffset.y});
    return 6;
}

bool Line2::IsNameShown() const {
    return IsLengthPair() && Shape::IsNameShown();
}

bool Line2::GetValueText(QString* text) const {
    text->clear();
    if (variant_ == kLine2ProfileDegree) {
        if (!FormatProfileDegree(text))
            return false;
        if (Options().drawSizeUnit)
            *text += QLatin1Char('%');
        return true;
    }
    if (variant_ == kLine2FlatnessRatio)
        return FormatFlatnessRatio(text);
    return false;
}

void Line2::DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode) {
    const ViewMapping m = Mapping();
    const bool calibrated = IsCalibrated();
    painter.save();
    painter.setFont(LabelFont());
    auto place = [&](const QString& text, PointD at, int code, QRect* rect) {
        const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
        if (text.isEmpty() || size.width() < 1)
            return;
        const QRect box = PlaceLabel(ImageToView(at), code, size);
        if (layoutOnly)
            *rect = box.translated(m.originX, m.originY);
        else
            DrawLabelBox(painter, box, code, text, exportMode);
    };
    double v = 0;
    if (IsPerpendicular()) {
        if (GetLength(&v)) {
            QString t = FormatSingle(v);
            AppendLengthUnitText(t, calibrated);
            if (variant_ == kLine2Perpendicular3)
                place(t,
                      {(double(pt[2].x) + pt[3].x) / 2 + labelOffset.x,
                       (double(pt[2].y) + pt[3].y) / 2 + labelOffset.y},
                      7, &labelRect);
            else
                place(t, {double(pt[0].x) + labelOffset.x, double(pt[0].y) + labelOffset.y}, 6, &labelRect);
        }
        if (GetSecondLength(&v)) {
            QString t = FormatSingle(v);
            AppendLengthUnitText(t, calibrated);
            place(t, {double(pt[2].x) + valueLabelOffset[0].x, double(pt[2].y) + valueLabelOffset[0].y}, 6,
                  &valueLabelRect[0]);
        }
    } else if ((variant_ == kLine2Parallel || IsParallel4()) && labelType == 4 && GetDistance(&v)) {
        POINT s, e;
        DistanceLine(&s, &e);
        if (!layoutOnly) {
            QPen measure(ColorOf(measurePen.lopnColor));
            measure.setStyle(PenStyleFromGdi(int(measurePen.lopnStyle)));
            measure.setWidthF(std::max(1.0, measurePen.lopnWidth.x * ZoomRatio()));
            painter.setPen(measure);
            painter.drawLine(ImageToView(ToPointD(s)), ImageToView(ToPointD(e)));
        }
        QString t = FormatSingle(v);
        AppendLengthUnitText(t, calibrated);
        QString name;
        if (Options().labelName && GetDisplayName(&name) && !name.isEmpty())
            t = name + QLatin1Char('=') + t;
        place(t, {(double(s.x) + e.x) / 2 + labelOffset.x, (double(s.y) + e.y) / 2 + labelOffset.y}, 7,
              &labelRect);
    }
    painter.restore();
}

// ---- results ----

namespace {

// -dy/dx of a segment (image y points down); "NA" for a vertical one.
QString SlopeText(POINT a, POINT b) {
    if (a.x == b.x)
        return QStringLiteral("NA");
    if (a.y == b.y)
        return FormatSingle(0);
    return FormatSingle(-(double(b.y) - a.y) / (double(b.x) - a.x));
}

StyleGroup MeasureStyleOf(std::int32_t variant) {
    switch (variant) {
    case kLine2Parallel:
        return StyleGroup::Parallel;
    case kLine2Perpendicular4:
    case kLine2Perpendicular3:
        return StyleGroup::Vertical;
    default:
        return StyleGroup::Parallel4;
    }
}

} // namespace

void Line2::CollectResults(MeasureResults& r, bool useCache) {
    if (r.request & MeasureResults::kItems) {
        AddNameItem(r);
        AddLabelTypeItem(r);
        r.AddRangeItem(1, pen.lopnWidth.x, 0, 8);
        r.AddColorItem(2, pen.lopnColor, Options().style(MeasureStyleOf(variant_)).pen.lopnColor);
        r.AddRangeItem(3, int(pen.lopnStyle), 0, 4);
        if (!IsLengthPair()) {
            r.AddValueItem(12, measureLine ? 1 : 0);
            r.AddRangeItem(13, measurePen.lopnWidth.x, 0, 8);
            r.AddColorItem(14, measurePen.lopnColor,
                           Options().style(MeasureStyleOf(variant_)).auxPen.lopnColor);
            r.AddRangeItem(15, int(measurePen.lopnStyle), 0, 4);
        }
    }
    if (r.request & MeasureResults::kRows) {
        PointD x;
        if (Intersection(&x)) {
            const double s = GetUnitScale();
            AddPointRow(r, Tr("ids_foot"), {x.x / s, x.y / s});
        }
        if (!IsParallel4()) {
            QString t;
            double a = 0, b = 0;
            if (GetLength(&a) && GetSecondLength(&b))
                t = FormatSingle(a) + QStringLiteral(", ") + FormatSingle(b);
            else if (GetLength(&a))
                t = FormatSingle(a);
            r.AddRow(Tr("ids_sheet5"), t.isEmpty() ? QStringLiteral("NA") : t, 0);
        }
        QString t;
        if (IsPerpendicular() && pointCount >= 4)
            r.AddRow(Tr("ids_slope"),
                     SlopeText(pt[0], pt[1]) + QStringLiteral(", ") + SlopeText(pt[2], pt[3]), 3);
        else if (!IsLengthPair() && pointCount >= 2)
            r.AddRow(Tr("ids_slope"), SlopeText(pt[0], pt[1]), 3);
        if (variant_ == kLine2FlatnessRatio)
            r.AddRow(Tr("ids_fratio"), FormatFlatnessRatio(&t) ? t : QStringLiteral("NA"), 27);
        if (variant_ == kLine2ProfileDegree)
            r.AddRow(Tr("ids_pdegree"), FormatProfileDegree(&t) ? t : QStringLiteral("NA"), 25);
        if (!IsLengthPair())
            AddAngleRows(r);
        if (variant_ == kLine2Parallel || IsParallel4())
            AddDistanceRow(r);
    }
    if (r.request & MeasureResults::kPointRefs) {
        auto caption = [](const char* key, int n) { return QStringLiteral("%1.%2").arg(Tr(key)).arg(n); };
        const int n = std::clamp(pointCount, 0, IsParallel4() ? 8 : 4);
        for (int i = 0; i < n; ++i) {
            if (i == 3 && variant_ == kLine2Perpendicular3)
                r.AddPointRef(Tr("ids_foot"), pt[i]);
            else
                r.AddPointRef(caption(i % 2 == 0 ? "ids_sheet7" : "ids_sheet8", i / 2 + 1), pt[i]);
        }
    }
    Shape::CollectResults(r, useCache);
}

bool Line2::ApplyProperty(const PropertyItem& item) {
    const int v = item.payload == PropertyItem::Payload::Values ? item.values[0] : 0;
    switch (item.id) {
    case 17:
        return ApplyLabelType(item);
    case 12:
        return SetProperty(measureLine, BOOL(v ? 1 : 0));
    case 13:
        return SetProperty(measurePen.lopnWidth.x, LONG(std::clamp(v, 0, 8)));
    case 14:
        return SetProperty(measurePen.lopnColor, COLORREF(v));
    case 15:
        return SetProperty(measurePen.lopnStyle, UINT(std::clamp(v, 0, 4)));
    default:
        return ApplyPenProperty(item);
    }
}
