/*
 * Runs a user's calculation through the scripting service and turns its result into cell text. Run
 * gathers the context with CalculationInfoFor, hands it with the objects to the service and
 * formats what comes back with FormatCalculationResult. Units, decimals and calibration are read
 * at each run, so a change of settings shows as soon as the calculation runs again.
 */
#include "measure/panes/script_calculation_runner.h"

#include "measure/model/layer_set.h"
#include "measure/model/user_lists.h"
#include "measure/objects/measure_options.h"
#include "measure/objects/shape.h"
#include "measure/objects/shape_owner.h"
#include "measure/objects/units.h"
#include "measure/panes/measure_rows.h"
#include "sdk/lngx/lngx.h"

#include <algorithm>

namespace {

double AngleInCurrentUnit(double radians) {
    switch (CurrentAngleUnit()) {
    case 1:
        return radians * 57.29577951308232;
    case 2:
        return radians * 0.3183098861837907;
    default:
        return radians;
    }
}

// The list row number of the composite object holding the shape; 0 when it is in none.
int GroupRowNumber(const Shape* shape) {
    // The cast gives null when the shape's owner is no CLayer, and such a shape counts as
    // ungrouped.
    auto* layer = shape ? dynamic_cast<CLayer*>(shape->layer) : nullptr;
    if (!layer)
        return 0;
    // Laying out the rows is the dear part: only for an object some composite object holds.
    const bool grouped =
        std::any_of(layer->groups().begin(), layer->groups().end(), [shape](const ShapeGroup& g) {
            // A group without a type GUID does not count as a composite object here.
            return !g.typeGuid.empty() &&
                   std::find(g.members.begin(), g.members.end(), shape) != g.members.end();
        });
    if (!grouped)
        return 0;
    const int row = GroupRowOfShape(LayerTableRows(*layer, MeasureLists(), Options().showSubobj), shape);
    // Rows count from 0 and the result from 1, which frees 0 to mean none: row 4 gives 5, a row
    // not found (negative) gives 0.
    return row < 0 ? 0 : row + 1;
}

} // namespace

QString FormatCalculationResult(const CustomCalculation& calculation, const CalculationResult& result) {
    if (const auto* number = std::get_if<double>(&result.value)) {
        // Only numbers of angle calculations are converted; other numbers are printed in the unit
        // the script returned.
        const double value =
            calculation.valueKind == ValueKind::Angle ? AngleInCurrentUnit(*number) : *number;
        // The clamp bounds the decimals whatever the option holds: 9 prints six places, -1 prints
        // none.
        return QString::number(value, 'f', std::clamp(Options().decimals, 0, 6));
    }
    if (const auto* flag = std::get_if<bool>(&result.value))
        return lngx_string(*flag ? "ids_true" : "ids_false");
    if (const auto* text = std::get_if<std::string>(&result.value))
        return QString::fromUtf8(text->data(), qsizetype(std::min<std::size_t>(text->size(), 127)));
    return lngx_string("ids_typemis");
}

CalculationInfo CalculationInfoFor(const std::vector<Shape*>& shapes, bool groupRows) {
    CalculationInfo info;
    const int slot = CurrentLengthUnit();
    // A slot outside the table leaves the unit fields at their defaults instead of reading past
    // the units.
    if (slot >= 0 && slot < kUnitSlots) {
        const LengthUnit& unit = LengthUnits()[std::size_t(slot)];
        info.unitAbbreviation = unit.abbreviation.toStdString();
        info.unitRatio = unit.unitsPerMetre;
    }
    if (!shapes.empty() && shapes.front() && shapes.front()->layer)
        info.resolution = shapes.front()->layer->Calibration();
    if (!groupRows)
        return info;
    info.groupRows.reserve(shapes.size());
    // Entry k belongs to shapes[k]; ungrouped shapes add a 0 so that the two lists stay aligned.
    for (const Shape* shape : shapes)
        info.groupRows.push_back(GroupRowNumber(shape));
    return info;
}

ScriptCalculationRunner::ScriptCalculationRunner(std::function<CustomCalculationService*()> scripts)
    : scripts_(std::move(scripts)) {}

std::optional<QString> ScriptCalculationRunner::Run(const CustomCalculation& calculation,
                                                    const std::vector<Shape*>& shapes) {
    // The service is looked up at every run, so one registered later is found without making a new
    // runner.
    CustomCalculationService* scripts = scripts_ ? scripts_() : nullptr;
    if (!scripts || shapes.empty() || calculation.code.empty())
        return std::nullopt;
    const std::vector<const Shape*> objects(shapes.begin(), shapes.end());
    // Finding composite rows lays out the layer's rows: only for a script that can name the field.
    const bool groupRows = calculation.code.find("group") != std::string::npos;
    // The test for "group" is a plain text search, so the word anywhere in the code, even in a
    // comment, makes the rows be worked out.
    return FormatCalculationResult(
        calculation, scripts->Run(calculation.code, objects, CalculationInfoFor(shapes, groupRows)));
}
