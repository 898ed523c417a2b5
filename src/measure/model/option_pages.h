#pragma once
// What the pages of the measurement options sheet do to the module state when they are applied;
// the pages themselves only gather the user's input and call these.

#include "measure/model/unit_input.h"
#include "measure/objects/units.h"
#include "platform/win32_types.h"

// The length-unit page's working copy of the unit table and current unit.
struct UnitPageState {
    UnitTable table;
    int current = 0;
};

UnitPageState UnitPageFromModule();
// Puts an accepted new unit into the first free slot; false (and "ids_toomanyunit" for the user)
// when all 24 slots are used.
bool AddUnitToPage(UnitPageState& page, const UnitInputVerdict& unit, const char** messageKey);
// Removes a user unit in use: later slots move down one, slot 23 is freed, the current unit
// follows its unit (a removed current unit falls back to pixel). False for built-in or free slots.
bool DeleteUnitFromPage(UnitPageState& page, int slot);
// Copies the working copy back when it differs, then announces the unit table change.
void ApplyUnitPage(const UnitPageState& page);

// The angle-unit page: the unit (0..2) and the ShowAllAngle setting.
void ApplyAnglePage(int angleUnit, bool showAllAngle);

struct GeneralPageValues {
    int decimals = 2;
    int labelFontSize = 9;
    int labelColor = 0x0000FF; // -1: the automatic colour
    bool labelName = true;
    bool autoName = true;
    bool drawSizeUnit = true;
    bool hideMoving = false;
};
void ApplyGeneralPage(const GeneralPageValues& values);

// The measurement files' error boxes; both return 0.
int ShowFileError();
int ShowDataError();
