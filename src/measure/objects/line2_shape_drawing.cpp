// Line2: drawing: the segments, centre lines and extension lines, the labels (lengths of the
// perpendiculars, the distance line of the parallels, the single label of profile degree and
// flatness ratio), and the rows, items and points it reports, with the property pane's edits.

#include "measure/objects/line2_shape.h"
#include "measure/objects/line2_shape_roles.h"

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
    // COLORREF keeps red in the lowest byte, the reverse of Qt's packed colours, so the channels
    // are taken out one by one.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// x is expected to lie on the line a-b, so one coordinate decides: y for a vertical segment, x for
// any other. Both ends count as inside, whichever way the segment was drawn.
bool Between(PointD x, POINT a, POINT b) {
    if (std::fabs(double(a.x) - b.x) < kDblEpsilon)
        return x.y >= std::min(a.y, b.y) && x.y <= std::max(a.y, b.y);
    return x.x >= std::min(a.x, b.x) && x.x <= std::max(a.x, b.x);
}

POINT Nearer(PointD x, POINT a, POINT b) {
    // Squared distances are enough for comparing; a tie goes to a.
    const double da = (x.x - a.x) * (x.x - a.x) + (x.y - a.y) * (x.y - a.y);
    const double db = (x.x - b.x) * (x.x - b.x) + (x.y - b.y) * (x.y - b.y);
    return da <= db ? a : b;
}

} // namespace

void Line2Drawing::Draw(QPainter& painter, bool exportMode) {
    Line2& shape = figure();
    // Bounds the loops below to the eight stored points. With fewer than two nothing is drawn, the
    // label included.
    const int n = (!shape.IsParallel4() && shape.pointCount == 3) ? 2 : std::clamp(shape.pointCount, 0, 8);
    if (n < 2)
        return;
    const double z = shape.ZoomRatio();
    auto view = [&](PointD p) { return QPointF(p.x * z, p.y * z); };
    auto viewI = [&](POINT p) { return view(ToPointD(p)); };
    QPen measure(ColorOf(shape.measurePen.lopnColor));
    measure.setStyle(PenStyleFromGdi(int(shape.measurePen.lopnStyle)));
    // The pen scales with the zoom but never gets thinner than one pixel: width 2 at zoom 0.25
    // would be 0.5 and is drawn as 1.
    measure.setWidthF(std::max(1.0, shape.measurePen.lopnWidth.x * z));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(CreateZoomedPen());
    // Steps through complete pairs, so a last point still without its partner is not drawn.
    for (int s = 0; s + 1 < n; s += 2)
        painter.drawLine(viewI(shape.pt[s]), viewI(shape.pt[s + 1]));
    if (shape.measureLine) {
        painter.setPen(measure);
        if (shape.IsParallel4()) {
            PointD a, b;
            // A pair gets its centre line only when all four of its points exist: the first from n
            // = 4, the second from n = 8.
            for (int pair = 0; pair < 2 && n >= 4 * (pair + 1); ++pair) {
                shape.CentreLine(pair, &a, &b);
                painter.drawLine(view(a), view(b));
            }
        }
        PointD x;
        // Where the crossing lies outside a segment, an extension joins it to that segment's
        // nearer end. With a segment from x = 0 to 100 and the crossing at x = 130, the extension
        // runs from 130 back to 100.
        if (shape.variant_ == kLine2Perpendicular4 && n >= 4 && shape.Intersection(&x)) {
            for (int s = 0; s < 2; ++s)
                if (!Between(x, shape.pt[2 * s], shape.pt[2 * s + 1]))
                    painter.drawLine(view(x), viewI(Nearer(x, shape.pt[2 * s], shape.pt[2 * s + 1])));
        }
        if (shape.variant_ == kLine2Perpendicular3 && n >= 4) {
            // The same extension for the computed foot, needed only on the base, since P2-P3
            // already ends at the foot.
            if (!Between(ToPointD(shape.pt[3]), shape.pt[0], shape.pt[1]))
                painter.drawLine(viewI(shape.pt[3]),
                                 viewI(Nearer(ToPointD(shape.pt[3]), shape.pt[0], shape.pt[1])));
            // A segment through P2 as long as the base, centred on P2.
            const double dx = double(shape.pt[1].x) - shape.pt[0].x,
                         dy = double(shape.pt[1].y) - shape.pt[0].y;
            const double len = std::hypot(dx, dy);
            // A base of zero length has no direction to draw the parallel in.
            if (len > 0) {
                const PointD h{dx / 2, dy / 2};
                painter.drawLine(viewI(shape.pt[2]), view({shape.pt[2].x + h.x, shape.pt[2].y + h.y}));
                painter.drawLine(viewI(shape.pt[2]), view({shape.pt[2].x - h.x, shape.pt[2].y - h.y}));
            }
        }
    }
    // Restored before the label, so that DrawLabel does not inherit the auxiliary pen.
    painter.restore();
    DrawLabel(painter, exportMode);
}

int Line2Drawing::GetLabelAnchor(QPoint* anchor) const {
    const Line2& shape = figure();
    // Only the length pairs have this single label, placed from P0 plus the user's offset. The
    // other variants return 0 and position their labels in DrawValueLabels.
    if (!shape.IsLengthPair() || shape.pointCount < 1)
        return 0;
    *anchor = shape.ImageToView(
        {double(shape.pt[0].x) + shape.labelOffset.x, double(shape.pt[0].y) + shape.labelOffset.y});
    return 6;
}

bool Line2Drawing::IsNameShown() const {
    // For the parallels the name is instead put in front of the distance by DrawValueLabels.
    return figure().IsLengthPair() && ShapeDrawing::IsNameShown();
}

bool Line2Drawing::GetValueText(QString* text) const {
    const Line2& shape = figure();
    // Cleared first, so a false return leaves no old text behind. Profile degree gets its percent
    // sign only if units are switched on; the flatness ratio is passed on as formatted.
    text->clear();
    if (shape.variant_ == kLine2ProfileDegree) {
        if (!shape.Values().FormatProfileDegree(text))
            return false;
        if (Options().drawSizeUnit)
            *text += QLatin1Char('%');
        return true;
    }
    if (shape.variant_ == kLine2FlatnessRatio)
        return shape.Values().FormatFlatnessRatio(text);
    return false;
}

// Serves two passes with the same placement: with layoutOnly it stores the label rectangles and
// paints nothing, otherwise it paints and leaves the rectangles alone. Keeping both in one method
// makes the stored boxes agree with the painted ones.
void Line2Drawing::DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode) {
    Line2& shape = figure();
    const ViewMapping m = shape.Mapping();
    const bool calibrated = shape.IsCalibrated();
    painter.save();
    // Must precede any call of place, which measures its text with the painter's current font.
    painter.setFont(LabelFont());
    auto place = [&](const QString& text, PointD at, int code, QRect* rect) {
        const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
        if (text.isEmpty() || size.width() < 1)
            return;
        // The box is worked out in view coordinates; the stored copy is shifted by the mapping's
        // origin, the painted one is not.
        const QRect box = PlaceLabel(shape.ImageToView(at), code, size);
        if (layoutOnly)
            *rect = box.translated(m.originX, m.originY);
        else
            DrawLabelBox(painter, box, code, text, exportMode);
    };
    double v = 0;
    if (shape.IsPerpendicular()) {
        // The three-point perpendicular has its label at the middle of P2-P3, the segment being
        // measured, while the four-point one labels its first segment at P0.
        if (shape.Values().GetLength(&v)) {
            QString t = FormatSingle(v);
            AppendLengthUnitText(t, calibrated);
            if (shape.variant_ == kLine2Perpendicular3)
                place(t,
                      {(double(shape.pt[2].x) + shape.pt[3].x) / 2 + shape.labelOffset.x,
                       (double(shape.pt[2].y) + shape.pt[3].y) / 2 + shape.labelOffset.y},
                      7, &shape.labelRect);
            else
                place(t,
                      {double(shape.pt[0].x) + shape.labelOffset.x,
                       double(shape.pt[0].y) + shape.labelOffset.y},
                      6, &shape.labelRect);
        }
        // Fails for the three-point perpendicular, so only the four-point one gets a second label.
        // It has its own offset and rectangle, which lets the two labels move independently.
        if (shape.Values().GetSecondLength(&v)) {
            QString t = FormatSingle(v);
            AppendLengthUnitText(t, calibrated);
            place(t,
                  {double(shape.pt[2].x) + shape.valueLabelOffset[0].x,
                   double(shape.pt[2].y) + shape.valueLabelOffset[0].y},
                  6, &shape.valueLabelRect[0]);
        }
    } else if ((shape.variant_ == kLine2Parallel || shape.IsParallel4()) && shape.labelType == 4 &&
               shape.Values().GetDistance(&v)) {
        POINT s, e;
        // The result needs no check, because GetDistance has just succeeded under the same
        // conditions on variant and point count. valueLabelOffset[0] slides this line along the
        // parallels, while labelOffset further down moves only the text.
        shape.DistanceLine(&s, &e);
        // The distance line is painting too, so the layout pass leaves it out.
        if (!layoutOnly) {
            QPen measure(ColorOf(shape.measurePen.lopnColor));
            measure.setStyle(PenStyleFromGdi(int(shape.measurePen.lopnStyle)));
            measure.setWidthF(std::max(1.0, shape.measurePen.lopnWidth.x * shape.ZoomRatio()));
            painter.setPen(measure);
            painter.drawLine(shape.ImageToView(ToPointD(s)), shape.ImageToView(ToPointD(e)));
        }
        QString t = FormatSingle(v);
        AppendLengthUnitText(t, calibrated);
        QString name;
        // The name becomes part of the text, as in "name=value", and so widens the measured box.
        if (Options().labelName && shape.GetDisplayName(&name) && !name.isEmpty())
            t = name + QLatin1Char('=') + t;
        place(t,
              {(double(s.x) + e.x) / 2 + shape.labelOffset.x, (double(s.y) + e.y) / 2 + shape.labelOffset.y},
              7, &shape.labelRect);
    }
    painter.restore();
}

// ---- results ----

namespace {

// -dy/dx of a segment (image y points down); "NA" for a vertical one.
QString SlopeText(POINT a, POINT b) {
    if (a.x == b.x)
        return QStringLiteral("NA");
    // Returned directly, since the negated formula below would produce a negative zero for a
    // segment running to the right.
    if (a.y == b.y)
        return FormatSingle(0);
    // For (0,0)-(10,-5), which rises on the screen, this gives 0.5.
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

// The bits in r.request choose independently among property items, result rows and point
// references. The base class adds its own part last, so the entries of this figure come first.
void Line2Results::CollectResults(MeasureResults& r, bool useCache) {
    Line2& shape = figure();
    if (r.request & MeasureResults::kItems) {
        AddNameItem(r);
        AddLabelTypeItem(r);
        // The item ids here and below are the ones ApplyProperty receives back, and the ranges for
        // the auxiliary pen, 0 to 8 and 0 to 4, equal the clamps there. Change both sides
        // together.
        r.AddRangeItem(1, shape.pen.lopnWidth.x, 0, 8);
        r.AddColorItem(2, shape.pen.lopnColor, Options().style(MeasureStyleOf(shape.variant_)).pen.lopnColor);
        r.AddRangeItem(3, int(shape.pen.lopnStyle), 0, 4);
        // Length pairs have no auxiliary lines to switch on or style, so these four items are left
        // out for them.
        if (!shape.IsLengthPair()) {
            r.AddValueItem(12, shape.measureLine ? 1 : 0);
            r.AddRangeItem(13, shape.measurePen.lopnWidth.x, 0, 8);
            r.AddColorItem(14, shape.measurePen.lopnColor,
                           Options().style(MeasureStyleOf(shape.variant_)).auxPen.lopnColor);
            r.AddRangeItem(15, int(shape.measurePen.lopnStyle), 0, 4);
        }
    }
    if (r.request & MeasureResults::kRows) {
        PointD x;
        // Succeeds only for the four-point perpendicular; the foot of the three-point one appears
        // among the point references instead.
        if (shape.Intersection(&x)) {
            const double s = shape.GetUnitScale();
            AddPointRow(r, Tr("ids_foot"), {x.x / s, x.y / s});
        }
        if (!shape.IsParallel4()) {
            QString t;
            double a = 0, b = 0;
            // Both lengths go into one row where two exist. The three-point perpendicular has only
            // one, and the row shows "NA" while none can be measured.
            if (shape.Values().GetLength(&a) && shape.Values().GetSecondLength(&b))
                t = FormatSingle(a) + QStringLiteral(", ") + FormatSingle(b);
            else if (shape.Values().GetLength(&a))
                t = FormatSingle(a);
            r.AddRow(Tr("ids_sheet5"), t.isEmpty() ? QStringLiteral("NA") : t, 0);
        }
        QString t;
        // A perpendicular lists the slopes of both segments once it has four points. Before that,
        // and for parallels, the slope of P0-P1 is shown alone.
        if (shape.IsPerpendicular() && shape.pointCount >= 4)
            r.AddRow(Tr("ids_slope"),
                     SlopeText(shape.pt[0], shape.pt[1]) + QStringLiteral(", ") +
                         SlopeText(shape.pt[2], shape.pt[3]),
                     3);
        else if (!shape.IsLengthPair() && shape.pointCount >= 2)
            r.AddRow(Tr("ids_slope"), SlopeText(shape.pt[0], shape.pt[1]), 3);
        // t is filled by the call in the condition before the conditional expression reads it; a
        // ratio that cannot be formed is shown as "NA".
        if (shape.variant_ == kLine2FlatnessRatio)
            r.AddRow(Tr("ids_fratio"), shape.Values().FormatFlatnessRatio(&t) ? t : QStringLiteral("NA"), 27);
        if (shape.variant_ == kLine2ProfileDegree)
            r.AddRow(Tr("ids_pdegree"), shape.Values().FormatProfileDegree(&t) ? t : QStringLiteral("NA"),
                     25);
        if (!shape.IsLengthPair())
            AddAngleRows(r);
        if (shape.variant_ == kLine2Parallel || shape.IsParallel4())
            AddDistanceRow(r);
    }
    if (r.request & MeasureResults::kPointRefs) {
        auto caption = [](const char* key, int n) { return QStringLiteral("%1.%2").arg(Tr(key)).arg(n); };
        // Limits the loop to the points the variant can have, whatever the stored count says.
        const int n = std::clamp(shape.pointCount, 0, shape.IsParallel4() ? 8 : 4);
        for (int i = 0; i < n; ++i) {
            // P3 of this variant is computed and not clicked, so it is captioned as the foot.
            if (i == 3 && shape.variant_ == kLine2Perpendicular3)
                r.AddPointRef(Tr("ids_foot"), shape.pt[i]);
            else
                r.AddPointRef(caption(i % 2 == 0 ? "ids_sheet7" : "ids_sheet8", i / 2 + 1), shape.pt[i]);
        }
    }
    ShapeResults::CollectResults(r, useCache);
}

bool Line2Results::ApplyProperty(const PropertyItem& item) {
    Line2& shape = figure();
    // values is read only when the payload really holds values; any other payload counts as 0.
    const int v = item.payload == PropertyItem::Payload::Values ? item.values[0] : 0;
    switch (item.id) {
    case 17:
        return ApplyLabelType(item);
    case 12:
        // Reduces any non-zero input to 1, the same form in which CollectResults reports the
        // switch.
        return shape.SetProperty(shape.measureLine, BOOL(v ? 1 : 0));
    case 13:
        // Typed values are brought into the offered range and not refused: 20 becomes 8 and -1
        // becomes 0.
        return shape.SetProperty(shape.measurePen.lopnWidth.x, LONG(std::clamp(v, 0, 8)));
    case 14:
        return shape.SetProperty(shape.measurePen.lopnColor, COLORREF(v));
    case 15:
        return shape.SetProperty(shape.measurePen.lopnStyle, UINT(std::clamp(v, 0, 4)));
    default:
        // Takes the remaining ids, among them 1 to 3, under which CollectResults lists the main
        // pen.
        return ApplyPenProperty(item);
    }
}
