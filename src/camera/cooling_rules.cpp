/*
 * Turns target temperatures into text and back, and formats the cooler's power and the unit label.
 * Tenths of a degree Celsius are the working unit throughout; Fahrenheit appears only in shown
 * text, shown limits and typed input.
 */
#include "camera/cooling_rules.h"

#include "camera/decimal_field.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLowestTenths = -300;
constexpr int kHighestTenths = 300;

} // namespace

double CelsiusToFahrenheit(double celsius) {
    return celsius * 1.8 + 32;
}

double FahrenheitToCelsius(double fahrenheit) {
    return (fahrenheit - 32) / 1.8;
}

// For example -105 gives "-10.5" in Celsius and "13.1" in Fahrenheit.
QString TargetTemperatureText(int tenthsCelsius, bool celsius) {
    const double c = tenthsCelsius / 10.0;
    return QString::asprintf("%.1f", celsius ? c : CelsiusToFahrenheit(c));
}

TargetLimits TargetTemperatureLimits(bool celsius) {
    const double lower = kLowestTenths / 10.0, upper = kHighestTenths / 10.0;
    if (celsius)
        return {lower, upper};
    return {CelsiusToFahrenheit(lower), CelsiusToFahrenheit(upper)};
}

TargetEntry ParseTargetTemperature(const QString& text, bool celsius) {
    const DecimalField field = ParseDecimalField(text);
    if (field.kind == DecimalField::Empty)
        return {TargetEntryResult::Empty, 0};
    if (field.kind == DecimalField::Invalid)
        return {TargetEntryResult::Invalid, 0};
    const double c = celsius ? field.number : FahrenheitToCelsius(field.number);
    // The range is checked after truncation, so -30.05 becomes -300 and is accepted, while -30.15
    // becomes -301 and is refused.
    const double tenths = std::trunc(c * 10);
    // The clamp keeps a huge entry within int for the cast: 1e12 tenths is reported as 1000000.
    if (!(tenths >= kLowestTenths && tenths <= kHighestTenths))
        return {TargetEntryResult::OutOfRange, int(std::clamp(tenths, -1e6, 1e6))};
    return {TargetEntryResult::Accepted, int(tenths)};
}

std::optional<QString> CoolerPowerText(int voltage, int maximum) {
    if (maximum <= 0)
        return std::nullopt;
    // A voltage above the maximum counts as the maximum. Multiplying by 100.0 first avoids integer
    // division: 1 of 3 gives 33.3%.
    const double share = std::min(100.0, std::min(voltage, maximum) * 100.0 / maximum);
    return QString::asprintf("%.1f%%", share);
}

QString LabelWithUnit(const QString& keptLabel, const QString& unit) {
    // The last colon is used, so earlier ones stay as they are: "Target:" with unit "C" becomes
    // "Target(C):".
    const qsizetype colon = keptLabel.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return keptLabel;
    QString label = keptLabel;
    label.insert(colon, QStringLiteral("(%1)").arg(unit));
    return label;
}
