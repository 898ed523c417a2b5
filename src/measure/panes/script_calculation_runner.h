#pragma once
// The measurement tables' calculation runner over the scripting service: a user calculation runs
// on its objects with the current unit and the first object's calibration, and its result is
// written as the tables show it. Without the scripting service nothing runs.

#include "measure/panes/custom_calculation_runner.h"
#include "platform/custom_calculation_service.h"

#include <functional>

// The cell text of a calculation's result: numbers with the table's decimals (an angle converted
// from radians to the current angle unit), booleans as "ids_true"/"ids_false", text as it came (at
// most 127 characters), nothing as "ids_typemis".
QString FormatCalculationResult(const CustomCalculation& calculation, const CalculationResult& result);

// The info table's fields for these objects: the current length unit and the first object's
// calibration; with groupRows, each object's composite row too.
CalculationInfo CalculationInfoFor(const std::vector<Shape*>& shapes, bool groupRows = true);

class ScriptCalculationRunner final : public CustomCalculationRunner {
public:
    // scripts finds the scripting service when a calculation runs (it may be registered later).
    explicit ScriptCalculationRunner(std::function<CustomCalculationService*()> scripts);
    std::optional<QString> Run(const CustomCalculation& calculation,
                               const std::vector<Shape*>& shapes) override;

private:
    std::function<CustomCalculationService*()> scripts_;
};
