#pragma once
// Texts of measured values: the number formats of the Decimal setting, unit suffixes of labels, the
// collector through which an object reports properties, points and result rows, and the shared
// line-angle helpers.

#include "image/calibration.h"
#include "measure/objects/geometry.h"
#include "measure/objects/measure_options.h"

#include <QString>

#include <array>
#include <vector>

// Whether values are shown in the current unit for a layer set calibration (pixels per metre).
bool IsCalibration(double pixelsPerMetre);
// Pixels per current length unit; 1 when uncalibrated or the unit has no metric factor.
double UnitScaleFor(double pixelsPerMetre);

// Numbers with the decimals of the Decimal setting (0..6).
QString FormatSingle(double v);
QString FormatPoint(double x, double y);
QString FormatPair(double a, double b);
QString FormatPairHead(double a);

void AppendLengthUnitText(QString& text, bool calibrated);
void AppendAreaUnitText(QString& text, bool calibrated);
void AppendAngleUnitText(QString& text);

// A short caption: 1..4 UTF-16 units whole, else the first character and "...".
QString MakeTextCaption(const QString& text, bool trimTrailingSpace);

// One editable property: up to three integers, or a text of at most 45 units, or a font.
struct PropertyItem {
    enum class Payload { Values, Text, Font };
    int id = 0;
    Payload payload = Payload::Values;
    std::array<int, 3> values{};
    QString text;
    QFont font;
};

struct PointRef {
    QString caption; // at most 63 units
    POINT point{0, 0};
};

class Shape;
struct ResultRow {
    int kind = 0;
    const Shape* object = nullptr; // only for kind 16
    QString caption;               // at most 63 units
    QString value;                 // at most 127 units
};

struct MeasureResults {
    enum : std::uint32_t { kItems = 1, kPointRefs = 2, kRows = 4 };
    std::uint32_t request = 0;
    std::vector<PropertyItem> items;
    std::vector<PointRef> points;
    std::vector<ResultRow> rows;

    void AddValueItem(int id, int value);
    void AddColorItem(int id, COLORREF color, COLORREF defaultColor);
    void AddRangeItem(int id, int value, int minimum, int maximum);
    void AddTextItem(int id, const QString& text);
    void AddPointRef(const QString& caption, POINT point);
    void AddRow(const QString& caption, const QString& value, int kind);
    void AddObjectRow(const Shape* object, const QString& caption, int kind);
};

double LineInclination(POINT p, POINT q);
double LineAngleBetween(PointD a1, PointD a2, PointD b1, PointD b2);

// Mean and sample standard deviation; false when there are too few values.
bool MeanOf(const std::vector<double>& values, double* mean);
bool SampleDeviationOf(const std::vector<double>& values, double* deviation);
