/*
 * Turns a grid record, a zoom or typed text into spacings and line positions in image pixels.
 * DividedGridSpacing yields 0 for a grid that cannot be drawn, and DividedGridPositions answers
 * that 0 with an empty list, so the two chain without a check between them.
 */
#include "view/grid_spacing.h"

#include "view/grid_lines.h"
#include "view/ruler_scale.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kMinCalibration = 2.220446049250313e-16;
constexpr int kMinSpacing = 2;
constexpr int kMaxSpacing = 32767;
} // namespace

double DividedGridSpacing(const GridLine& record, double pixelsPerMetre, bool astronomyMode) {
    double spacing = record.position;
    if (record.flags & GridLineFlags::Metric) {
        // The negated comparison also rejects a NaN calibration.
        if (astronomyMode || !(pixelsPerMetre > kMinCalibration))
            return 0;
        spacing = pixelsPerMetre * record.spacing;
    }
    return spacing >= kMinSpacing && spacing <= kMaxSpacing ? spacing : 0;
}

std::vector<int> DividedGridPositions(double spacing, int extent) {
    std::vector<int> positions;
    if (!(spacing >= kMinSpacing))
        return positions;
    // Each position is rounded from its own product, so rounding errors do not add up: spacing 2.5
    // and extent 10 give 3, 5 and 8.
    for (int k = 1; k * spacing < extent; ++k)
        if (const int at = int(std::lround(k * spacing)); at > 0)
            positions.push_back(at);
    return positions;
}

std::vector<int> AutoGridPositions(int zoomNum, int zoomDen, int extent, int dpi) {
    std::vector<int> positions;
    const int step = GetRulerTickStep(zoomNum, zoomDen, dpi) * 10;
    // A step of 0 would never let the loop below end.
    if (step <= 0)
        return positions;
    for (int at = step; at < extent; at += step)
        positions.push_back(at);
    return positions;
}

DivideSpacing ParseDivideSpacing(const QString& text, bool usePixels, double unitsPerMetre) {
    DivideSpacing result;
    const QString trimmed = text.trimmed();
    bool parsed = false;
    if (usePixels) {
        const int value = trimmed.toInt(&parsed, 10);
        if (!parsed || trimmed.isEmpty()) {
            result.errorKey = "ids_inputv";
        } else if (value < kMinSpacing || value > kMaxSpacing) {
            result.errorKey = "ids_outofrange";
        } else {
            result.ok = true;
            result.pixels = value;
        }
        return result;
    }
    const double value = trimmed.toDouble(&parsed);
    if (!parsed || trimmed.isEmpty() || !(unitsPerMetre > 0)) {
        result.errorKey = "ids_inputv";
        return result;
    }
    const double metres = value / unitsPerMetre;
    // Zero, negative and NaN lengths fail here too. In range, "2.5" at 100 units per metre becomes
    // 0.025 metres.
    if (!(metres < double(std::numeric_limits<float>::max()) &&
          metres > double(std::numeric_limits<float>::min()))) {
        result.errorKey = "ids_outofrange";
        return result;
    }
    result.ok = true;
    result.metres = metres;
    return result;
}
