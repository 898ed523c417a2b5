/*
 * Carries the choices of the options sheet's pages into the module state. The unit page works on a
 * copy taken by UnitPageFromModule, which adding and deleting edit and ApplyUnitPage writes back,
 * so dropping the copy cancels the edits. The unit and angle pages store a changed value first and
 * broadcast afterwards, so listeners read the new state.
 */
#include "measure/model/option_pages.h"

#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/measure_manager.h"
#include "measure/objects/measure_options.h"
#include "platform/settings_keys.h"

#include <algorithm>

UnitPageState UnitPageFromModule() {
    return {LengthUnits(), CurrentLengthUnit()};
}

// The name and symbol are cut one unit short of their limits, and the key repeats the cut symbol.
// When no slot is free the page stays as it was; messageKey may be null and is written only then.
bool AddUnitToPage(UnitPageState& page, const UnitInputVerdict& unit, const char** messageKey) {
    for (LengthUnit& slot : page.table) {
        if (slot.inUse)
            continue;
        slot.systemFlag = 0;
        slot.inUse = 1;
        slot.unitsPerMetre = unit.factor;
        slot.name = CutText(unit.name, kNameUnits - 1);
        slot.abbreviation = CutText(unit.symbol, kSymbolUnits - 1);
        slot.abbreviationKey = slot.abbreviation;
        return true;
    }
    if (messageKey)
        *messageKey = "ids_toomanyunit";
    return false;
}

bool DeleteUnitFromPage(UnitPageState& page, int slot) {
    if (slot < kBuiltInUnits || slot >= kUnitSlots || !page.table[slot].inUse || page.table[slot].systemFlag)
        return false;
    // Closing the gap keeps the used slots in one run from 0. With 21 deleted, 22 and 23 move to
    // 21 and 22, and a current unit of 23 becomes 22.
    for (int i = slot; i + 1 < kUnitSlots; ++i)
        page.table[i] = page.table[i + 1];
    page.table[kUnitSlots - 1].inUse = 0;
    if (page.current == slot)
        page.current = 0;
    else if (page.current > slot)
        --page.current;
    return true;
}

// Factors are compared exactly, so even a tiny edit counts as a change.
static bool SameTable(const UnitTable& a, const UnitTable& b) {
    for (int i = 0; i < kUnitSlots; ++i) {
        const LengthUnit &x = a[i], &y = b[i];
        if (x.systemFlag != y.systemFlag || x.inUse != y.inUse || x.unitsPerMetre != y.unitsPerMetre ||
            x.name != y.name || x.abbreviation != y.abbreviation || x.abbreviationKey != y.abbreviationKey)
            return false;
    }
    return true;
}

void ApplyUnitPage(const UnitPageState& page) {
    if (SameTable(page.table, LengthUnits()) && page.current == CurrentLengthUnit())
        return;
    LengthUnits() = page.table;
    const int n = CountUnitsInUse(page.table);
    // The count serves as the index range, which relies on the used slots having no gaps: with 5
    // in use, a current of 7 becomes 4.
    SetCurrentLengthUnit(std::clamp(page.current, 0, n - 1));
    BroadcastMeasureEvent(nullptr, MeasureEvent::UnitTableChanged, nullptr);
}

// Each setting is announced separately and only when it differs; a unit of 5 is cut to 2 before
// the comparison.
void ApplyAnglePage(int angleUnit, bool showAllAngle) {
    const int unit = std::clamp(angleUnit, 0, 2);
    if (unit != CurrentAngleUnit()) {
        SetCurrentAngleUnit(unit);
        BroadcastMeasureEvent(nullptr, MeasureEvent::AngleUnitChanged, nullptr);
    }
    if (showAllAngle != Options().showAllAngle) {
        Options().showAllAngle = showAllAngle;
        BroadcastMeasureEvent(nullptr, MeasureEvent::ShowAllAngleChanged, nullptr);
    }
}

void ApplyGeneralPage(const GeneralPageValues& v) {
    MeasureOptions& o = Options();
    ApplyDecimals(v.decimals);
    ApplyLabelFontSize(v.labelFontSize);
    // COLORREF keeps red in the low byte, so the automatic colour is pure red.
    o.labelColor = v.labelColor == -1 ? COLORREF(0x0000FF) : COLORREF(v.labelColor);
    o.labelName = v.labelName;
    o.autoName = v.autoName;
    o.drawSizeUnit = v.drawSizeUnit;
    if (o.hideMoving != v.hideMoving) {
        o.hideMoving = v.hideMoving;
        // Written the moment it changes; the exit does not write it.
        if (Measure().key) {
            settings::Put(*Measure().key, settings::kMeasureHideMoving, v.hideMoving);
            Measure().key->Sync();
        }
    }
    RedrawAllLayerSets();
}

int ShowFileError() {
    if (LayerHooks().showError)
        LayerHooks().showError("ids_errorfile");
    return 0;
}

int ShowDataError() {
    if (LayerHooks().showError)
        LayerHooks().showError("ids_errordata");
    return 0;
}
