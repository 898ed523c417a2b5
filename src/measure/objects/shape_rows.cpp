// ShapeResults: the rows of the measurement table each class assembles in CollectResults: a caption, the
// value text ("NA" where it cannot be computed) and the kind of the row. The values are the
// figure's values role.

#include "measure/objects/shape.h"

#include "measure/objects/custom_result_rows.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <cstdlib>

namespace {

// Keeps a row in the table even when its value is missing; the text is ignored when ok is false.
QString OrNA(bool ok, const QString& text) {
    return ok ? text : QStringLiteral("NA");
}

// Captions are looked up by key on each call, so they follow whatever language table is then in
// use.
QString Tr(const char* key) {
    return lngx_string(key);
}

} // namespace

// The caption comes from the caller; the text comes from the values role, which also decides
// whether there is a length at all. Most builders below follow this pattern and differ in the
// formatter and in the row kind, the last argument of AddRow.
void ShapeResults::AddLengthRow(MeasureResults& r, const QString& caption) const {
    QString t;
    const bool ok = figure().Values().FormatLength(&t);
    r.AddRow(caption, OrNA(ok, t), 0);
}

void ShapeResults::AddAreaRow(MeasureResults& r) const {
    QString t;
    const bool ok = figure().Values().FormatArea(&t);
    r.AddRow(Tr("ids_sheet4"), OrNA(ok, t), 1);
}

// One row in the current angle unit, or with the show-all setting one row in each unit.
void ShapeResults::AddAngleRows(MeasureResults& r) const {
    const Shape& shape = figure();
    if (!Options().showAllAngle) {
        QString t;
        const bool ok = shape.Values().FormatAngle(&t);
        r.AddRow(Tr("ids_angle"), OrNA(ok, t), 2);
        return;
    }
    // The show-all branch needs the bare numbers rather than formatted text, because it scales
    // them once per unit itself.
    double a = 0, b = 0;
    const bool has = shape.Values().GetAngle(&a);
    // The second angle is asked for only when the first exists; with both, each row shows the two
    // values as a pair.
    const bool pair = has && shape.Values().GetSecondAngle(&b);
    static const char* keys[3] = {"ids_angle0", "ids_angle1", "ids_angle2"};
    for (int u = 0; u < 3; ++u) {
        // The index u picks both the factor and the caption key, so the order of keys must match
        // the unit numbers AngleUnitFactor takes.
        const double f = AngleUnitFactor(u);
        const QString caption = QStringLiteral("%1 (%2)").arg(Tr("ids_angle"), Tr(keys[u]));
        // Without an angle all three rows still appear, each with NA, so the number of rows
        // depends on the setting and not on the figure.
        QString value = QStringLiteral("NA");
        if (has)
            value = pair ? FormatPair(a * f, b * f) : FormatSingle(a * f);
        r.AddRow(caption, value, 2);
    }
}

void ShapeResults::AddWidthRow(MeasureResults& r) const {
    const Shape& shape = figure();
    // The bounds may have left and right swapped, as they follow the corners as stored, hence the
    // absolute value. With calibration the pixels are divided by the unit scale: 200 pixels at a
    // scale of 50 give 4. Without it the whole pixel count is shown.
    const int w = std::abs(shape.bounds.right - shape.bounds.left);
    r.AddRow(Tr("ids_width"),
             shape.IsCalibrated() ? FormatSingle(w / shape.GetUnitScale()) : QString::number(w), 4);
}

void ShapeResults::AddHeightRow(MeasureResults& r) const {
    const Shape& shape = figure();
    // Top and bottom may be swapped as well; scaling is as for the width.
    const int h = std::abs(shape.bounds.bottom - shape.bounds.top);
    r.AddRow(Tr("ids_height"),
             shape.IsCalibrated() ? FormatSingle(h / shape.GetUnitScale()) : QString::number(h), 5);
}

void ShapeResults::AddPixelPointRow(MeasureResults& r, const QString& caption, POINT p) const {
    // Uncalibrated pixel coordinates are whole numbers and are printed as such, without going
    // through FormatPoint.
    if (!figure().IsCalibrated()) {
        r.AddRow(caption, QStringLiteral("(%1, %2)").arg(p.x).arg(p.y), 12);
        return;
    }
    const double s = figure().GetUnitScale();
    r.AddRow(caption, FormatPoint(p.x / s, p.y / s), 12);
}

void ShapeResults::AddPointRow(MeasureResults& r, const QString& caption, PointD p) const {
    // A scale of 1 leaves uncalibrated coordinates in pixels. They still go through FormatPoint,
    // since this point may have fractions.
    const double s = figure().IsCalibrated() ? figure().GetUnitScale() : 1.0;
    r.AddRow(caption, FormatPoint(p.x / s, p.y / s), 13);
}

void ShapeResults::AddCenterRow(MeasureResults& r, const QString& caption) const {
    QString t;
    const bool ok = figure().Values().FormatCenter(&t);
    r.AddRow(caption, OrNA(ok, t), 6);
}

void ShapeResults::AddRadiusRow(MeasureResults& r) const {
    QString t;
    const bool ok = figure().Values().FormatRadius(&t);
    r.AddRow(Tr("ids_radius"), OrNA(ok, t), 7);
}

void ShapeResults::AddDiameterRow(MeasureResults& r) const {
    QString t;
    const bool ok = figure().Values().FormatDiameter(&t);
    r.AddRow(Tr("ids_sheet3"), OrNA(ok, t), 8);
}

void ShapeResults::AddEccentricityRow(MeasureResults& r) const {
    QString t;
    const bool ok = figure().Values().FormatEccentricity(&t);
    r.AddRow(Tr("ids_ecce"), OrNA(ok, t), 9);
}

void ShapeResults::AddDistanceRow(MeasureResults& r) const {
    QString t;
    const bool ok = figure().Values().FormatDistance(&t);
    r.AddRow(Tr("ids_sheet9"), OrNA(ok, t), 10);
}

// The slope with y growing upwards; a vertical line has none.
void ShapeResults::AddSlopeRow(MeasureResults& r, int dx, int dy) const {
    QString value;
    // The test of dy comes first, so two equal points give 0 and not NA. Image y grows downwards,
    // hence the minus sign below: dx = 4, dy = -2 rises to the right and gives 0.5.
    if (dy == 0)
        value = FormatSingle(0.0);
    else if (dx == 0)
        value = QStringLiteral("NA");
    else
        value = FormatSingle(-(double(dy) / double(dx)));
    r.AddRow(Tr("ids_slope"), value, 3);
}

void ShapeResults::AddLastSegmentRow(MeasureResults& r, const QString& caption) const {
    double v = 0;
    // The index -1 stands for the last segment.
    const bool ok = figure().Values().GetSegmentLength(-1, &v);
    r.AddRow(caption, ok ? FormatSingle(v) : QStringLiteral("NA"), 14);
}

void ShapeResults::AddSegmentCountRow(MeasureResults& r, const QString& caption) const {
    const int k = figure().GetObjectKind();
    // Other kinds get no row at all here, not even one with NA.
    if (k != ObjectKind::MultipointCurve && k != ObjectKind::MultiSegmentLine)
        return;
    r.AddRow(caption, QString::number(unsigned(figure().Values().GetSegmentCount())), 24);
}

void ShapeResults::AddVertexAngleListRow(MeasureResults& r) const {
    // Hands over the figure itself in place of a value text.
    r.AddObjectRow(&figure(), Tr("ids_angle"), 16);
}

void ShapeResults::AddMeanSegmentRow(MeasureResults& r, const QString& caption) const {
    QString t;
    const bool ok = figure().Values().FormatMeanSegmentLength(&t);
    r.AddRow(caption, OrNA(ok, t), 17);
}

void ShapeResults::AddMeanVertexAngleRow(MeasureResults& r) const {
    QString t;
    const bool ok = figure().Values().FormatMeanVertexAngle(&t);
    r.AddRow(Tr("ids_avgang"), OrNA(ok, t), 18);
}

// Uses the same caption and row kind 22 as the angle deviation, so only the value tells the two
// rows apart.
void ShapeResults::AddLengthDeviationRow(MeasureResults& r) const {
    QString t;
    const bool ok = figure().Values().FormatLengthDeviation(&t);
    r.AddRow(Tr("ids_starddev"), OrNA(ok, t), 22);
}

void ShapeResults::AddAngleDeviationRow(MeasureResults& r) const {
    QString t;
    const bool ok = figure().Values().FormatAngleDeviation(&t);
    r.AddRow(Tr("ids_starddev"), OrNA(ok, t), 22);
}

void ShapeResults::AddHollownessRow(MeasureResults& r) const {
    QString t;
    const bool ok = figure().Values().FormatHollowness(&t);
    r.AddRow(Tr("ids_hollowness"), OrNA(ok, t), 26);
}

void ShapeResults::AddMeanIntensityRow(MeasureResults& r, bool useCache) {
    Shape& shape = figure();
    // With no layer or no image there are no pixels to average, and the row is left out instead of
    // showing NA.
    if (!shape.layer || !shape.layer->Image())
        return;
    QString t;
    const bool ok = shape.Values().FormatMeanIntensity(&t, useCache);
    r.AddRow(Tr("ids_meanintensity"), OrNA(ok, t), 28);
}

void ShapeResults::CollectResults(MeasureResults& results, bool useCache) {
    // The base adds only the rows of the installed custom hook, and only when rows were requested.
    // An override that does not call this version skips that step.
    if ((results.request & MeasureResults::kRows) && CustomResultRows())
        CustomResultRows()(figure(), results, useCache);
}
