/*
 * Turns units, lengths and pixel counts into dialog text and back, with both parsers giving no
 * value for text they refuse.
 */
#include "measure/panes/properties/scale_bar_input.h"

#include "measure/objects/scalebar_shape.h"
#include "measure/objects/units.h"

#include <clocale>
#include <cstdlib>

namespace {

QChar CDecimalPoint() {
    const lconv* conv = std::localeconv();
    return conv && conv->decimal_point && *conv->decimal_point ? QLatin1Char(*conv->decimal_point)
                                                               : QLatin1Char('.');
}

} // namespace

QStringList ScaleBarUnitChoices() {
    QStringList choices;
    const UnitTable& units = LengthUnits();
    // The first slot not in use ends the loop, so slots behind a gap are not offered.
    for (int slot = 1; slot < kUnitSlots && units[std::size_t(slot)].inUse; ++slot) {
        const LengthUnit& u = units[std::size_t(slot)];
        const QString abbreviation = u.abbreviation.isEmpty() ? u.abbreviationKey : u.abbreviation;
        choices << QStringLiteral("%1 (%2)").arg(u.name, abbreviation);
    }
    return choices;
}

QString ScaleBarLengthText(double metres) {
    QString text = FormatScaleBarLength(metres);
    // strtod stops at a separator it does not know: with a comma in the options and a point in the
    // C locale, "2,5" has to become "2.5" to read back.
    text.replace(Options().decimalSeparator, CDecimalPoint());
    return text;
}

std::optional<double> ParseScaleBarLength(const QString& text, double unitsPerMetre) {
    const QByteArray bytes = text.trimmed().toLocal8Bit();
    if (bytes.isEmpty() || unitsPerMetre <= 0)
        return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod(bytes.constData(), &end);
    // Text left over after the number refuses the whole entry, as in "12 cm".
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    const double metres = number / unitsPerMetre;
    // Negated so that NaN, which strtod reads from "nan", is refused together with zero and
    // negative lengths. 250 at 100 units per metre passes as 2.5.
    if (!(metres > 2.220446049250313e-16))
        return std::nullopt;
    return metres;
}

std::optional<int> ParseScaleBarPixels(const QString& text) {
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    if (!ok || value < uint(kScaleBarMinPixels) || value > uint(kScaleBarMaxPixels))
        return std::nullopt;
    return int(value);
}
