/*
 * Feeds the toolbar's unit box from the length-unit table and passes a selection back to it.
 */
#include "measure/model/unit_box_source.h"

#include "measure/model/measure_events.h"
#include "measure/objects/units.h"

std::vector<UnitChoice> LengthUnitBoxSource::Units() {
    std::vector<UnitChoice> units;
    // Unused slots are included, so positions match slot numbers.
    for (const LengthUnit& u : LengthUnits())
        units.push_back({u.name, u.abbreviation, u.inUse != 0});
    return units;
}

int LengthUnitBoxSource::CurrentUnit() {
    return CurrentLengthUnit();
}

void LengthUnitBoxSource::SelectUnit(int slot) {
    SelectLengthUnit(slot);
}
