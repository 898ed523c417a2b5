#pragma once
// The numbers of the scale-bar dialogs. The length in units is shown and read with the C
// library's own conversion (the process locale's decimal point), so what the dialog shows always
// reads back; the pixel length is a whole number from 10 to 10000.

#include <QString>
#include <QStringList>

#include <optional>

constexpr int kScaleBarMinPixels = 10;
constexpr int kScaleBarMaxPixels = 10000;

// The offered units: slots 1 to 23 in use, as "name (abbreviation)"; entry k is slot k + 1 while
// every slot before it is in use.
QStringList ScaleBarUnitChoices();
// The text shown for a length in metres in the current unit; empty when it has none.
QString ScaleBarLengthText(double metres);
// Metres for a text in units of `unitsPerMetre`: the whole text (without surrounding white space)
// must be a number, and the length above 2.220446049250313e-16.
std::optional<double> ParseScaleBarLength(const QString& text, double unitsPerMetre);
// A whole number from 10 to 10000.
std::optional<int> ParseScaleBarPixels(const QString& text);
