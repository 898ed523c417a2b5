#pragma once
// The cell text of a scripted calculation's result: a text as the script gave it (at most 127
// characters), a number in the table's decimals (an angle calculation's radians in the current
// angle unit first), a truth value translated, anything else the translated type mismatch.

#include "measure/panes/custom_calculation_runner.h"

#include <QString>

QString FormatCalculationResult(const CustomCalculation& calculation, const CalculationValue& result);
