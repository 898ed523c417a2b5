#include "view/resolution_text.h"

#include <algorithm>

QString ResolutionText(double pixelsPerMetre, const LengthUnit& unit, int decimals) {
    if (!(pixelsPerMetre > 0))
        return QStringLiteral("NA");
    const int places = std::max(0, decimals) + 1;
    // The pixel unit carries -1 units per metre: its resolution is shown per metre.
    if (!(unit.unitsPerMetre > 0))
        return QString::number(pixelsPerMetre, 'f', places) + QStringLiteral(" p/m");
    return QString::number(pixelsPerMetre / unit.unitsPerMetre, 'f', places) + QStringLiteral(" p/") +
           unit.abbreviation;
}
