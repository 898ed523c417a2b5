#pragma once
// How a counting result is drawn, labelled and filtered, and how the typed limits become pixels.

#include "sdk/pixwork/pxwk_segm.h"

#include <QString>

#include <cfloat>
#include <cstdint>
#include <optional>

enum class CountLabelMode : std::int32_t { Invert = 0, Colour = 1, None = 2 };
enum class CountLabelType : std::int32_t { Number = 0, Area = 1, Perimeter = 2 };

// The label and filter part of the options; it travels with every result.
struct CountFilterOptions {
    CountLabelMode labelMode = CountLabelMode::Invert;
    CountLabelType labelType = CountLabelType::Number;
    std::uint32_t labelColour = 0x0000ff; // COLORREF
    bool areaFilter = false;
    double areaMinimum = 0; // pixels squared
    double areaMaximum = FLT_MAX;
    QString areaMinimumText, areaMaximumText;
    bool perimeterFilter = false;
    double perimeterMinimum = 0; // pixels
    double perimeterMaximum = FLT_MAX;
    QString perimeterMinimumText, perimeterMaximumText;
};

// The drawing part, which goes into the library's block.
struct CountDrawing {
    OutlineStyle outlineStyle = OutlineStyle::Filled;
    bool withHoles = false;
    ShapeFit shapeFit = ShapeFit::None;
    std::uint32_t outlineColour = 0x0000ff; // COLORREF
};

// A typed limit in pixels: blanks trimmed, empty gives `empty`; a number in the unit (squared for
// an area, `power` 2) when the image is calibrated and a unit is chosen, else in pixels. Nothing
// for text that is not one number ("12 um").
std::optional<double> ParseCountLimit(const QString& text, double empty, double pixelsPerMetre,
                                      double unitsPerMetre, int power);

// The block for a watershed, Otsu or threshold count: drawing fields and the limits (0 and FLT_MAX
// when a filter is off, a minimum above its maximum exchanged).
SegmParams BuildSegmParams(const CountDrawing& drawing, const CountFilterOptions& options);

// The factor from pixels to the unit (1 for uncalibrated images or the pixel unit).
double CountUnitScale(double pixelsPerMetre, double unitsPerMetre);
