/*
 * Builds what the pane shows for a composite object, in two parts that the request bits switch
 * independently: the name item and the calculation rows. For the rows it walks the user's
 * calculations, keeps those made for the group's type, and takes each text from the group's cache
 * or from the runner.
 */
#include "measure/panes/properties/group_results.h"

#include "measure/model/column_layout.h"
#include "measure/model/custom_calculation_service.h"
#include "measure/model/layer_set.h"
#include "measure/model/user_lists.h"
#include "measure/panes/properties/property_item_table.h"
#include "sdk/lngx/lngx.h"

namespace {

QString CalculationCaption(const CustomCalculation& calculation) {
    // Column code 0 means a custom column, found by its guid; other codes have a caption key or
    // give an empty caption.
    if (calculation.columnCode == 0) {
        if (const CustomColumn* column = FindColumn(MeasureLists(), calculation.columnGuid))
            return column->name;
        return QString();
    }
    const char* key = BuiltInColumnCaptionKey(calculation.columnCode);
    return key ? lngx_string(key) : QString();
}

} // namespace

void CollectGroupResults(MeasureResults& results, ShapeGroup& group, bool useCache,
                         CustomCalculationService* runner) {
    if (!group.complete || group.members.empty())
        return;
    if (results.request & MeasureResults::kItems)
        results.AddTextItem(PropertyKind::Name, MakeTextCaption(group.name, false));
    if (!(results.request & MeasureResults::kRows))
        return;
    for (const CustomCalculation& calculation : MeasureLists().calculations) {
        // Without the empty test, a calculation with no type would match a group with no type.
        if (calculation.objectTypeGuid.empty() || calculation.objectTypeGuid != group.typeGuid)
            continue;
        const QString id = QString::fromStdString(calculation.guid);
        QString value;
        const auto cached = group.valueCache.find(id);
        if (useCache && cached != group.valueCache.end()) {
            value = cached->second;
        } else {
            if (runner)
                value = runner->RunAndFormat(calculation, group.members);
            // Keeping the text in the group lets a later call with useCache set skip the run.
            group.valueCache[id] = value;
        }
        results.AddRow(CalculationCaption(calculation), value, kCustomCalculationRow);
    }
}

bool SameGroup(const ShapeGroup& a, const ShapeGroup& b) {
    // Member order counts, but the name does not, so a renamed group still compares as the same.
    return a.typeGuid == b.typeGuid && a.members == b.members;
}
