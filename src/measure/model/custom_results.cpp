/*
 * Appends one result row to an object for each calculation bound to its draw type and to no custom
 * row. The value comes from the object's cached values or from the registered evaluator, and the
 * translated "ids_na" stands in when neither gives one.
 */
#include "measure/model/custom_results.h"

#include "measure/model/column_layout.h"
#include "measure/objects/custom_result_rows.h"
#include "measure/objects/shape.h"
#include "measure/objects/value_text.h"
#include "sdk/lngx/lngx.h"

namespace {

QString CaptionOf(const UserLists& lists, const CustomCalculation& c) {
    // An empty columnGuid, or one that no longer resolves, falls back to the built-in column's
    // caption.
    if (const CustomColumn* column = c.columnGuid.empty() ? nullptr : FindColumn(lists, c.columnGuid))
        return column->name;
    const char* key = BuiltInColumnCaptionKey(c.columnCode);
    return key ? lngx_string(key) : QString();
}

std::optional<QString> Evaluate(const Shape& shape, const CustomCalculation& c) {
    const CalculationEvaluator& evaluator = TheCalculationEvaluator();
    return evaluator ? evaluator(shape, c) : std::nullopt;
}

} // namespace

CalculationEvaluator& TheCalculationEvaluator() {
    static CalculationEvaluator evaluator;
    return evaluator;
}

void AddCustomResultRows(const Shape& shape, MeasureResults& results, bool useCache) {
    const UserLists& lists = MeasureLists();
    const QString na = lngx_string("ids_na");
    for (const CustomCalculation& c : lists.calculations) {
        if (!c.rowGuid.empty() || c.drawType != shape.GetDrawType())
            continue;
        std::optional<QString> value;
        // An object still being drawn gets its rows too, but neither cache nor evaluator is asked.
        if (shape.complete) {
            // The end iterator doubles as "not cached", so useCache false takes the same path as a
            // miss.
            const auto cached =
                useCache ? shape.customValues.find(QString::fromStdString(c.guid)) : shape.customValues.end();
            value = cached != shape.customValues.end() ? std::optional<QString>(cached->second)
                                                       : Evaluate(shape, c);
        }
        results.AddRow(CaptionOf(lists, c), value.value_or(na), kCustomResultRowKind);
    }
}

void InstallCustomResultRows() {
    CustomResultRows() = AddCustomResultRows;
}
