/*
 * Keeps one process-wide unit table plus two indexes, the current length slot and the angle unit,
 * and turns them into display factors and menu entries. The table is built and translated on the
 * first call of LengthUnits; after that, callers share and change the same object. Slots must be
 * filled without gaps from slot 0, because counting and menu building both stop at the first slot
 * not in use. The setters store their argument unchecked, so a reader that indexes the table has
 * to check the range itself.
 */
#include "measure/objects/units.h"

#include "sdk/lngx/lngx.h"
#include "sdk/lngx/lngx_missing.h"

namespace {
int g_currentUnit = 0;
int g_angleUnit = 1;
} // namespace

const std::array<BuiltInUnit, kBuiltInUnits>& BuiltInUnits() {
    static const std::array<BuiltInUnit, kBuiltInUnits> units = {{
        {"px", "ids_pixel", -1.0},
        {"m", "ids_m", 1.0},
        {"cm", "ids_cm", 100.0},
        {"mm", "ids_mm", 1000.0},
        {"um", "ids_um", 1000000.0},
        {"nm", "ids_nm", 1000000000.0},
        {"pm", "ids_pm", 1000000000000.0},
        {"in", "ids_in", 39.37007874015748},
        {"mil", "ids_mil", 39370.07874015748},
        {"ang", "ids_ang", 10000000000.0},
    }};
    return units;
}

UnitTable& LengthUnits() {
    // The built-in names take the language loaded at this first call; a later change of language
    // shows only after FillBuiltInUnits runs on the table again, which also empties the user
    // slots.
    static UnitTable table = [] {
        UnitTable t;
        for (int i = 0; i < kBuiltInUnits; ++i) {
            t[i].systemFlag = 1;
            t[i].inUse = 1;
        }
        FillBuiltInUnits(t);
        return t;
    }();
    return table;
}

int CurrentLengthUnit() {
    return g_currentUnit;
}
void SetCurrentLengthUnit(int slot) {
    g_currentUnit = slot;
}
int CurrentAngleUnit() {
    return g_angleUnit;
}
void SetCurrentAngleUnit(int unit) {
    g_angleUnit = unit;
}

QString CutText(const QString& text, int maxUnits) {
    return text.size() > maxUnits ? text.left(maxUnits) : text;
}

void FillBuiltInUnits(UnitTable& table) {
    const auto& builtIn = BuiltInUnits();
    for (int i = 0; i < kUnitSlots; ++i) {
        LengthUnit& u = table[i];
        if (i < kBuiltInUnits) {
            // The built-in slots are fixed whatever the table held before.
            const BuiltInUnit& b = builtIn[i];
            u.systemFlag = 1;
            u.inUse = 1;
            u.unitsPerMetre = b.unitsPerMetre;
            u.name = CutText(lngx_string(b.nameKey), kNameUnits - 1);
            u.abbreviationKey = QString::fromLatin1(b.key);
            const QString abbrKey = QStringLiteral("ids_abbr%1").arg(QLatin1String(b.key));
            QString abbr = lngx_string_if_any(abbrKey);
            // A language without its own symbol for the unit falls back to the untranslated key,
            // so "mm" stays "mm".
            if (abbr.isEmpty())
                abbr = u.abbreviationKey;
            u.abbreviation = CutText(abbr, kSymbolUnits - 1);
        } else {
            // The reset leaves inUse at 0, which ends the run of used slots right after the
            // built-in ones.
            u = LengthUnit{};
            u.unitsPerMetre = -1.0;
        }
    }
}

int CountUnitsInUse(const UnitTable& table) {
    int n = 0;
    while (n < kUnitSlots && table[n].inUse)
        ++n;
    return n;
}

// The factor multiplies radians: an angle of pi gives 180 for unit 1 and 1 for unit 2.
double AngleUnitFactor(int unit) {
    switch (unit) {
    case 0:
        return 1.0;
    case 2:
        return 0.3183098861837907;
    default:
        return 57.29577951308232;
    }
}

std::vector<UnitMenuItem> BuildUnitMenuItems(const UnitTable& table, int current) {
    std::vector<UnitMenuItem> items;
    items.push_back({false, table[0].name, kCmdUnitBase, current == 0});
    items.push_back({true, {}, 0, false});
    for (int i = 1; i < kUnitSlots && table[i].inUse; ++i) {
        QString text = table[i].name + QStringLiteral(" (") + table[i].abbreviation + QStringLiteral(")");
        // Doubled so that the menu shows the ampersand instead of making a mnemonic.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The command carries the slot, so slot 3 is kCmdUnitBase + 3 and subtracting the base
        // gives the slot back.
        items.push_back({false, text, kCmdUnitBase + i, current == i});
    }
    items.push_back({true, {}, 0, false});
    items.push_back({false, lngx_string("ids_toolbarcustomize"), kCmdUnitCustomize, false});
    items.push_back({true, {}, 0, false});
    items.push_back({false, lngx_string("ids_angleunitmenu"), kCmdAngleUnitMenu, false});
    return items;
}
