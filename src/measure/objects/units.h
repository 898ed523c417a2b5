#pragma once
// The process-wide length-unit table, the current length unit and the angle unit. Values are
// computed in image pixels and radians; a unit only changes how they are shown.

#include "platform/command_ids.h"

#include <QString>

#include <array>
#include <vector>

struct LengthUnit {
    int systemFlag = 0; // 1 for the ten built-in units
    int inUse = 0;
    double unitsPerMetre = 0; // -1 for the pixel unit
    QString name;             // at most 63 UTF-16 units
    QString abbreviation;     // at most 15
    QString abbreviationKey;  // at most 15; the untranslated symbol
};

constexpr int kUnitSlots = 24;
constexpr int kBuiltInUnits = 10;
constexpr int kNameUnits = 64;   // field width with the terminator
constexpr int kSymbolUnits = 16; // field width with the terminator
using UnitTable = std::array<LengthUnit, kUnitSlots>;

// The built-in units before translation: key, name key, units per metre.
struct BuiltInUnit {
    const char* key;
    const char* nameKey;
    double unitsPerMetre;
};
const std::array<BuiltInUnit, kBuiltInUnits>& BuiltInUnits();

UnitTable& LengthUnits();
int CurrentLengthUnit();
// Sets the index as stored; callers keep it naming a slot in use.
void SetCurrentLengthUnit(int slot);
int CurrentAngleUnit();
void SetCurrentAngleUnit(int unit);

// Built-in slots get translated names and abbreviations; every user slot is emptied.
void FillBuiltInUnits(UnitTable& table);
// Slots in use from slot 0 without a gap.
int CountUnitsInUse(const UnitTable& table);
// Display factor of an angle unit (0 radian, 1 degree, 2 multiples of pi); degree for others.
double AngleUnitFactor(int unit);
QString CutText(const QString& text, int maxUnits);

// One entry of the unit picker menu: a separator, or a command with its text and check state.
struct UnitMenuItem {
    bool separator = false;
    QString text;
    int command = 0;
    bool checked = false;
};
constexpr int kCmdUnitBase = cmd::ID_UNIT_FIRST;
constexpr int kCmdUnitCustomize = cmd::ID_CUSTOMIZE_UNITS;
constexpr int kCmdAngleUnitMenu = cmd::ID_ANGLE_UNIT;
std::vector<UnitMenuItem> BuildUnitMenuItems(const UnitTable& table, int current);
