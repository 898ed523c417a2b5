/*
 * Formats grey levels for display, passing message values through the same check, so 1234 gives
 * 123.4.
 */
#include "camera/grey_level_text.h"

#include "sdk/lngx/lngx.h"

QString GreyLevelText(std::optional<double> level) {
    // The negated comparison also catches NaN.
    if (!level || !(*level > 0))
        return lngx_string("ids_na");
    return QString::number(*level, 'f', 1);
}

QString GreyLevelTextOfMessage(std::intptr_t tenths) {
    return GreyLevelText(double(tenths) / 10.0);
}
