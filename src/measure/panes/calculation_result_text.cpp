/*
 * Picks the cell text by the type the result actually holds, and lets the calculation's declared
 * kind decide only whether a number is converted as an angle.
 */
#include "measure/panes/calculation_result_text.h"

#include "measure/model/user_lists.h"
#include "measure/objects/units.h"
#include "measure/objects/value_text.h"
#include "sdk/lngx/lngx.h"

namespace {

constexpr qsizetype kMaxCellCharacters = 127;

// Unit 0 and values outside 1 and 2 leave the radians as they are.
double InAngleUnit(double radians) {
    switch (CurrentAngleUnit()) {
    case 1:
        return radians * 57.29577951308232;
    case 2:
        return radians * 0.3183098861837907;
    default:
        return radians;
    }
}

} // namespace

QString FormatCalculationResult(const CustomCalculation& calculation, const CalculationValue& result) {
    if (const auto* text = std::get_if<std::string>(&result))
        return QString::fromStdString(*text).left(kMaxCellCharacters);
    if (const auto* number = std::get_if<double>(&result)) {
        const double value = calculation.valueKind == ValueKind::Angle ? InAngleUnit(*number) : *number;
        return FormatSingle(value).left(kMaxCellCharacters);
    }
    if (const auto* truth = std::get_if<bool>(&result))
        return lngx_string(*truth ? "ids_true" : "ids_false");
    // Reached when the result holds neither text, number nor truth value.
    return lngx_string("ids_typemis");
}
