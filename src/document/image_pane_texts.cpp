/*
 * Turns plain numbers and translated labels into the status pane strings, keeping no state between
 * calls. A missing selection gives an empty string, while a missing magnification entry still
 * gives a text, with 0 as its value.
 */
#include "document/image_pane_texts.h"

#include "platform/win32_math.h"
#include "sdk/lngx/lngx.h"

#include <cmath>
#include <cstdlib>
#include <limits>

QString ZoomPaneText(int numerator, int denominator) {
    return QStringLiteral("%1: %2%").arg(lngx_string("ids_zoom")).arg(MulDiv(numerator, 100, denominator));
}

QString BitsResolutionPaneText(int bitsPerPixel, bool astronomyMode, const QString& resolution) {
    const QString bits = QStringLiteral("%1: %2").arg(lngx_string("ids_bpp")).arg(bitsPerPixel);
    if (astronomyMode)
        return bits;
    // The two-argument arg() fills both places in one pass, so a percent sequence inside the
    // resolution text is not taken for a placeholder.
    return QStringLiteral("%1, %2: %3").arg(bits, lngx_string("ids_res"), resolution);
}

QString SizePaneText(int width, int height) {
    return QStringLiteral("%1 %2 %3").arg(width).arg(lngx_string("ids_mul")).arg(height);
}

QString SelectionPaneText(const QRectF* selection) {
    if (!selection)
        return {};
    // The size is the difference of rounded edges, not the rounded difference: edges at 10.4 and
    // 20.6 become 10 and 21 and show 11, although the exact width is 10.2.
    const auto edge = [](double v) { return int(std::trunc(v + 0.5)); };
    const int width = edge(selection->right()) - edge(selection->left());
    const int height = edge(selection->bottom()) - edge(selection->top());
    return QStringLiteral("%1: %2").arg(lngx_string("ids_selection"), SizePaneText(width, height));
}

QString UnitPaneText(const QString& unitName, int exponent, int threshold) {
    const int size = std::abs(exponent);
    if (size < threshold)
        return unitName;
    qint64 power = 1;
    // The bound is checked before multiplying, so the power cannot overflow: it stops at 10^18 for
    // larger exponents. An exponent of -3 with threshold 3 gives 1000, shown as "1/1000".
    for (int i = 0; i < size && power <= std::numeric_limits<qint64>::max() / 10; ++i)
        power *= 10;
    return exponent > 0 ? QStringLiteral("%1 x%2").arg(unitName).arg(power)
                        : QStringLiteral("%1 1/%2").arg(unitName).arg(power);
}

QString MagnificationPaneText(const QString* name, double pixelsPerMetre) {
    if (!name)
        return QStringLiteral("%1: 0").arg(lngx_string("ids_pixel"));
    return QStringLiteral("%1: %2").arg(*name, QString::number(pixelsPerMetre, 'f', 2));
}
