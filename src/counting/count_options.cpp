/*
 * Converts between typed units and pixels and fills the library's parameter block. ParseCountLimit
 * multiplies by pixels per unit, and CountUnitScale gives the reciprocal for showing results. Both
 * fall back to plain pixels unless both resolutions are positive.
 */
#include "counting/count_options.h"

#include <utility>

std::optional<double> ParseCountLimit(const QString& text, double empty, double pixelsPerMetre,
                                      double unitsPerMetre, int power) {
    const QString trimmed = text.trimmed();
    // The value for an empty field is returned unconverted, so the caller must pass it in pixels.
    if (trimmed.isEmpty())
        return empty;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    if (pixelsPerMetre > 0 && unitsPerMetre > 0) {
        // With 1000000 pixels and 1000 units per metre a unit is 1000 pixels: a typed length of
        // 0.5 becomes 500, an area of 2 becomes 2000000.
        const double pixelsPerUnit = pixelsPerMetre / unitsPerMetre;
        return power == 2 ? number * pixelsPerUnit * pixelsPerUnit : number * pixelsPerUnit;
    }
    return number;
}

namespace {

void Limits(bool on, double minimum, double maximum, double& outMinimum, double& outMaximum) {
    if (!on) {
        outMinimum = 0;
        outMaximum = FLT_MAX;
        return;
    }
    // The limits are copies, so the exchange leaves the caller's options as they were.
    if (minimum > maximum)
        std::swap(minimum, maximum);
    outMinimum = minimum;
    outMaximum = maximum;
}

} // namespace

SegmParams BuildSegmParams(const CountDrawing& drawing, const CountFilterOptions& options) {
    SegmParams p;
    p.outlineStyle = std::int32_t(drawing.outlineStyle);
    p.withHoles = drawing.withHoles ? 1 : 0;
    p.shapeFit = std::int32_t(drawing.shapeFit);
    SetSegmColour(p.outlineColour, drawing.outlineColour);
    Limits(options.areaFilter, options.areaMinimum, options.areaMaximum, p.areaMinimum, p.areaMaximum);
    Limits(options.perimeterFilter, options.perimeterMinimum, options.perimeterMaximum, p.perimeterMinimum,
           p.perimeterMaximum);
    return p;
}

double CountUnitScale(double pixelsPerMetre, double unitsPerMetre) {
    return pixelsPerMetre > 0 && unitsPerMetre > 0 ? unitsPerMetre / pixelsPerMetre : 1.0;
}
