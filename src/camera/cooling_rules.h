#pragma once
// The cooling group's texts and checks, apart from its controls: the target temperature in the
// chosen unit, the typed target's check against the cooler's range of -30.0 to 30.0 degrees Celsius
// (in tenths, as the camera takes it), the cooler's power share and the unit in the target label.

#include <QString>

#include <optional>

// Fahrenheit from Celsius, and back.
double CelsiusToFahrenheit(double celsius);
double FahrenheitToCelsius(double fahrenheit);

// "%.1f" of the target (tenths of a degree Celsius) in the shown unit.
QString TargetTemperatureText(int tenthsCelsius, bool celsius);

enum class TargetEntryResult { Empty, Invalid, OutOfRange, Accepted };

struct TargetEntry {
    TargetEntryResult result = TargetEntryResult::Empty;
    int tenthsCelsius = 0; // the typed target, valid unless Empty or Invalid
};

// The limits the out-of-range message names, in the shown unit: -30 and 30, or -22 and 86.
struct TargetLimits {
    double lower = 0, upper = 0;
};
TargetLimits TargetTemperatureLimits(bool celsius);

// Checks the typed target: blanks at both ends are ignored, the number is read as the C library
// reads decimals, taken in the shown unit and converted to tenths of a degree Celsius toward zero.
TargetEntry ParseTargetTemperature(const QString& text, bool celsius);

// "%.1f%%" of the voltage's share of the maximum (never above 100 %); none when the maximum is not
// positive.
std::optional<QString> CoolerPowerText(int voltage, int maximum);

// The kept label with "(unit)" inserted directly before its last colon; unchanged without a colon.
QString LabelWithUnit(const QString& keptLabel, const QString& unit);
