/*
 * Asks the test provider for the scale while one is installed, and otherwise looks the unit up in
 * the table at every call, so nothing is cached here.
 */
#include "measure/objects/current_unit_scale.h"

#include "measure/objects/units.h"

namespace {

LengthUnitProvider g_testUnitProvider = nullptr;

double tableUnitsPerMetre() {
    const int current = CurrentLengthUnit();
    // An index outside the table gives 0, like the pixel unit.
    if (current < 0 || current >= kUnitSlots)
        return 0.0;
    const double perMetre = LengthUnits()[std::size_t(current)].unitsPerMetre;
    return perMetre > 0 ? perMetre : 0.0; // the pixel unit has none
}

} // namespace

void SetLengthUnitProviderForTesting(LengthUnitProvider provider) {
    g_testUnitProvider = provider;
}

double CurrentUnitsPerMetre() {
    return g_testUnitProvider ? g_testUnitProvider() : tableUnitsPerMetre();
}
