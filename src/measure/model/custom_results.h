#pragma once
// The results of user-defined calculations for one object: a row for every calculation bound to
// the object's draw type (and to no custom row), captioned by its column. The value text comes
// from the calculation evaluator, which the scripting service registers; without one, or when it
// gives nothing, the row says "NA".

#include "measure/model/user_lists.h"

#include <QString>

#include <functional>
#include <optional>

class Shape;
struct MeasureResults;

// Kind of the result rows of calculations.
constexpr int kCustomResultRowKind = 29;

using CalculationEvaluator = std::function<std::optional<QString>(const Shape&, const CustomCalculation&)>;
CalculationEvaluator& TheCalculationEvaluator();

// Adds the rows for `shape`; with `useCache` a value kept in the object's custom values (by the
// calculation's identifier) is taken before the evaluator is asked.
void AddCustomResultRows(const Shape& shape, MeasureResults& results, bool useCache);
// Makes every object's results end with these rows.
void InstallCustomResultRows();
