/*
 * Builds the zoom and resolution texts from numbers, a unit and translated labels;
 * BitsResolutionPaneText takes the resolution as finished text.
 */
#include "view/image_pane_texts.h"

#include "platform/win32_math.h"
#include "sdk/lngx/lngx.h"

QString ZoomPaneText(int numerator, int denominator) {
    return QStringLiteral("%1: %2%").arg(lngx_string("ids_zoom")).arg(MulDiv(numerator, 100, denominator));
}

QString ResolutionText(double pixelsPerMetre, const LengthUnit& unit, int decimals) {
    if (!(pixelsPerMetre > 0))
        return QStringLiteral("NA");
    // Negative decimals count as 0. With 2 decimals, 10000 pixels per metre at 100 units per metre
    // reads "100.000 p/" and the abbreviation.
    const int places = std::max(0, decimals) + 1;
    // The pixel unit carries -1 units per metre: its resolution is shown per metre.
    if (!(unit.unitsPerMetre > 0))
        return QString::number(pixelsPerMetre, 'f', places) + QStringLiteral(" p/m");
    return QString::number(pixelsPerMetre / unit.unitsPerMetre, 'f', places) + QStringLiteral(" p/") +
           unit.abbreviation;
}

QString BitsResolutionPaneText(int bitsPerPixel, bool astronomyMode, const QString& resolution) {
    const QString bits = QStringLiteral("%1: %2").arg(lngx_string("ids_bpp")).arg(bitsPerPixel);
    if (astronomyMode)
        return bits;
    // One arg call fills all three places together, so a percent sign inside a text is not taken
    // for a placeholder.
    return QStringLiteral("%1, %2: %3").arg(bits, lngx_string("ids_res"), resolution);
}
