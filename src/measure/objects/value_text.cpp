/*
 * Turns measured numbers into label and table text, and collects what an object reports about
 * itself. Number formats read the decimals option and suffixes read the shared unit table at each
 * call, so a changed setting shows in the next text made. The collector's Add methods append in
 * call order and cut texts to their field widths, without looking at the request bits. The line
 * and statistics helpers at the end are pure functions of their arguments; angles come out in
 * radians.
 */
#include "measure/objects/value_text.h"
#include "image/calibration.h"

#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool IsCalibration(double ppm) {
    const UnitTable& t = LengthUnits();
    const int cur = CurrentLengthUnit();
    // The pixel unit has a factor of -1 and fails this test, so choosing it shows pixels even for
    // a calibrated layer.
    const bool unitMetric = cur >= 0 && cur < kUnitSlots && t[cur].unitsPerMetre > 0;
    return ppm > kMinCalibration && unitMetric;
}

double UnitScaleFor(double ppm) {
    if (!IsCalibration(ppm))
        return 1.0;
    // With 5000 pixels per metre and millimetres (1000 per metre) this is 5 pixels per unit; a
    // length in pixels is divided by it.
    return ppm / LengthUnits()[CurrentLengthUnit()].unitsPerMetre;
}

static int Decimals() {
    return std::clamp(Options().decimals, 0, 6);
}

static QString Num(double v) {
    return QString::number(v, 'f', Decimals());
}

QString FormatSingle(double v) {
    return Num(v);
}
QString FormatPoint(double x, double y) {
    return QStringLiteral("(%1, %2)").arg(Num(x), Num(y));
}
QString FormatPair(double a, double b) {
    return QStringLiteral("%1, %2").arg(Num(a), Num(b));
}
QString FormatPairHead(double a) {
    return Num(a) + QStringLiteral(", ");
}

void AppendLengthUnitText(QString& text, bool calibrated) {
    if (!Options().drawSizeUnit)
        return;
    const UnitTable& t = LengthUnits();
    const int cur = CurrentLengthUnit();
    // Slot 0, the pixel unit, also serves when the current index lies outside the table.
    const LengthUnit& u = (calibrated && cur >= 0 && cur < kUnitSlots) ? t[cur] : t[0];
    if (!u.abbreviation.isEmpty())
        text += u.abbreviation;
    else if (!u.abbreviationKey.isEmpty())
        text += u.abbreviationKey;
    else
        text += u.name;
}

void AppendAreaUnitText(QString& text, bool calibrated) {
    if (!Options().drawSizeUnit)
        return;
    // Loaded once and kept for the life of the process, unlike the unit's own text, which is read
    // from the table each time.
    static const QString square = lngx_string("ids_square");
    AppendLengthUnitText(text, calibrated);
    text += square;
}

void AppendAngleUnitText(QString& text) {
    if (!Options().drawSizeUnit)
        return;
    static const QString symbols[3] = {lngx_string("ids_anglesym0"), lngx_string("ids_anglesym1"),
                                       lngx_string("ids_anglesym2")};
    const int unit = CurrentAngleUnit();
    text += symbols[(unit >= 0 && unit <= 2) ? unit : 1];
}

QString MakeTextCaption(const QString& text, bool trimTrailingSpace) {
    QString s = text;
    if (trimTrailingSpace) {
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
    }
    if (s.isEmpty())
        return QStringLiteral("...");
    if (s.size() <= 4)
        return s;
    // A character outside the basic plane takes two UTF-16 units; cutting between them would leave
    // half a character before the dots.
    const int first = (s.at(0).isHighSurrogate() && s.size() > 1 && s.at(1).isLowSurrogate()) ? 2 : 1;
    return s.left(first) + QStringLiteral("...");
}

void MeasureResults::AddValueItem(int id, int value) {
    items.push_back({id, PropertyItem::Payload::Values, {value, 0, 0}, {}, {}});
}

void MeasureResults::AddColorItem(int id, COLORREF color, COLORREF def) {
    // The colour and its default travel in the first two integers of a plain values item, so a
    // reader needs the id to tell them from a range.
    items.push_back({id, PropertyItem::Payload::Values, {int(color), int(def), 0}, {}, {}});
}

void MeasureResults::AddRangeItem(int id, int value, int lo, int hi) {
    items.push_back({id, PropertyItem::Payload::Values, {value, lo, hi}, {}, {}});
}

void MeasureResults::AddTextItem(int id, const QString& text) {
    items.push_back({id, PropertyItem::Payload::Text, {}, CutText(text, 45), {}});
}

void MeasureResults::AddPointRef(const QString& caption, POINT point) {
    points.push_back({CutText(caption, 63), point});
}

void MeasureResults::AddRow(const QString& caption, const QString& value, int kind) {
    rows.push_back({kind, nullptr, CutText(caption, 63), CutText(value, 127)});
}

void MeasureResults::AddObjectRow(const Shape* object, const QString& caption, int kind) {
    rows.push_back({kind, object, CutText(caption, 63), QString()});
}

// Gives the slope of the undirected line in the range 0 to below pi, with image y growing
// downwards. For p (10,0) and q (0,10) atan2 gives -pi/4 and the result is pi/4; with the points
// swapped it gives 3pi/4, and pi minus that is pi/4 again. Two equal points count as vertical.
double LineInclination(POINT p, POINT q) {
    if (p.x == q.x)
        return std::numbers::pi / 2;
    if (p.y == q.y)
        return 0;
    const double t = std::atan2(double(p.y) - q.y, double(p.x) - q.x);
    return t > 0 ? std::numbers::pi - t : -t;
}

double LineAngleBetween(PointD a1, PointD a2, PointD b1, PointD b2) {
    const double runA = a2.x - a1.x, riseA = a2.y - a1.y;
    const double runB = b2.x - b1.x, riseB = b2.y - b1.y;
    // A vertical line has no finite slope, so it is handled before the divisions below.
    const bool vertA = std::fabs(runA) < kFltEpsilon;
    const bool vertB = std::fabs(runB) < kFltEpsilon;
    if (vertA && vertB)
        return 0;
    if (vertA || vertB) {
        double t = vertA ? std::atan2(riseB, runB) : std::atan2(riseA, runA);
        if (t < 0)
            t += std::numbers::pi;
        // The distance of the other line's direction from the vertical: a line at 30 degrees gives
        // 60, and so does one at 150.
        return t > std::numbers::pi / 2 ? t - std::numbers::pi / 2 : std::numbers::pi / 2 - t;
    }
    const double s1 = riseA / runA;
    const double s2 = riseB / runB;
    // Slopes whose product is -1 are perpendicular, and the quotient below would divide by zero.
    if (std::fabs(1 + s1 * s2) < kFltEpsilon)
        return std::numbers::pi / 2;
    // The absolute value picks the smaller of the two angles between the lines: slopes 0 and 1
    // give pi/4.
    return std::atan(std::fabs((s2 - s1) / (1 + s1 * s2)));
}

bool MeanOf(const std::vector<double>& v, double* mean) {
    if (v.empty())
        return false;
    double s = 0;
    for (double x : v)
        s += x;
    *mean = s / double(v.size());
    return true;
}

bool SampleDeviationOf(const std::vector<double>& v, double* dev) {
    if (v.size() < 2)
        return false;
    double mean = 0;
    // Cannot fail here, since at least two values are present.
    MeanOf(v, &mean);
    double s = 0;
    // Dividing by one less than the count needs two values: 2, 4 and 6 have mean 4 and squares
    // summing to 8, so the deviation is the root of 8 / 2, which is 2.
    for (double x : v)
        s += (mean - x) * (mean - x);
    *dev = std::sqrt(s / double(v.size() - 1));
    return true;
}
