/*
 * Replaces one of the user's definition lists and then clears away what referred to the
 * definitions that went. Each commit first stores and saves the new list, because the later steps
 * find stale references by looking guids up in it. Calculations are dropped next, then composite
 * groups or column layouts are adjusted, and the layout change is announced last, when the state
 * is consistent again.
 */
#include "measure/model/definition_commits.h"

#include "measure/model/drawing_tools.h"
#include "measure/model/layer_set.h"
#include "measure/model/list_layout_page.h"
#include "measure/model/measure_manager.h"

#include <algorithm>

namespace {

// The four-iterator form of std::equal also compares the lengths. Only guids count, so a reordered
// list differs, while a change in another field does not.
template <class Record> bool SameGuids(const std::list<Record>& a, const std::list<Record>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Record& x, const Record& y) { return x.guid == y.guid; });
}

// Removes the calculations whose reference `refersTo` no longer resolves; saves them when any went.
template <class Gone> void DropCalculations(Gone gone) {
    // The size comparison avoids writing the calculation list when nothing referred to a removed
    // definition.
    auto& calculations = MeasureLists().calculations;
    const std::size_t before = calculations.size();
    calculations.remove_if(gone);
    if (calculations.size() != before)
        SaveCustomCalculations();
}

// A built-in code of 0 counts as empty because a cleared ColumnSlot has that code.
bool SlotHoldsColumn(const ColumnSlot& s) {
    return s.isCustom() ? !s.customGuid.empty() : s.code != 0;
}

// Drops the slots of custom columns that are gone (later slots move up) and renames the others.
void RepairLayout(MeasureColumnTable& table, const UserLists& lists) {
    // Going backwards means a removal shifts only slots already checked. If slots 5 and 6 are both
    // stale, 6 goes first and then 5, and none is skipped. Slot 0 is left out.
    for (int k = kColumnSlots - 1; k >= 1; --k) {
        ColumnSlot& s = table.columns[std::size_t(k)];
        if (!s.isCustom())
            continue;
        if (const CustomColumn* c = FindColumn(lists, s.customGuid)) {
            s.caption = c->name;
            continue;
        }
        std::move(table.columns.begin() + k + 1, table.columns.end(), table.columns.begin() + k);
        table.columns.back() = ColumnSlot{};
    }
}

// Gives every custom column without a slot the first empty slot after the row number, shown.
void PlaceNewColumns(MeasureColumnTable& table, const UserLists& lists, int width) {
    for (const CustomColumn& c : lists.columns) {
        const bool placed =
            std::any_of(table.columns.begin(), table.columns.end(),
                        [&c](const ColumnSlot& s) { return s.isCustom() && s.customGuid == c.guid; });
        if (placed)
            continue;
        // The search starts at 1 because the row number in slot 0 has code 0 and would pass for
        // empty. With no slot free, the column stays out of the layout.
        for (int k = 1; k < kColumnSlots; ++k) {
            ColumnSlot& s = table.columns[std::size_t(k)];
            if (SlotHoldsColumn(s))
                continue;
            s = ColumnSlot{width, 1, c.name, 128, c.guid};
            break;
        }
    }
}

} // namespace

void CommitObjectTypes(std::list<CustomObjectType> types) {
    UserLists& lists = MeasureLists();
    lists.objectTypes = std::move(types);
    SaveCustomObjectTypes();
    DropCalculations([&lists](const CustomCalculation& c) {
        return c.drawType == DT_MEAOBJ && !FindObjectType(lists, c.objectTypeGuid);
    });
    // Composite objects of a removed type become plain objects of their layer.
    for (LayerSet* set : AllLayerSets())
        for (const auto& layer : set->layers())
            layer->groups().remove_if([&lists](const ShapeGroup& g) {
                return !g.typeGuid.empty() && !FindObjectType(lists, g.typeGuid);
            });
    // The composite tool must not keep a guid that no longer resolves, so it gives way to the
    // select tool.
    DrawingTools& tools = TheDrawingTools();
    if (tools.drawType() == DT_MEAOBJ && !FindObjectType(lists, tools.objectType()))
        tools.SetDrawType(DT_SELECT);
    AnnounceListLayoutChanged();
}

bool CommitCustomRows(std::list<CustomRow> rows) {
    UserLists& lists = MeasureLists();
    if (SameGuids(rows, lists.rows))
        return false;
    lists.rows = std::move(rows);
    SaveCustomRows();
    DropCalculations(
        [&lists](const CustomCalculation& c) { return c.drawType == 0 && !FindRow(lists, c.rowGuid); });
    AnnounceListLayoutChanged();
    return true;
}

bool CommitCustomColumns(std::list<CustomColumn> columns, MeasureColumnTable& pageLayout, int width) {
    UserLists& lists = MeasureLists();
    if (SameGuids(columns, lists.columns))
        return false;
    lists.columns = std::move(columns);
    SaveCustomColumns();
    DropCalculations([&lists](const CustomCalculation& c) {
        return c.columnCode == 0 && !FindColumn(lists, c.columnGuid);
    });
    for (MeasureColumnTable* table : {&Measure().columns, &pageLayout}) {
        // Repairing first frees the slots of removed columns, which the new columns can then take.
        RepairLayout(*table, lists);
        PlaceNewColumns(*table, lists, width);
    }
    AnnounceListLayoutChanged();
    return true;
}
