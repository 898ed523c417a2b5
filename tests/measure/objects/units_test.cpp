/*
 * Checks the table of length units, the menu built from it and the angle factors. Names come from
 * the loaded translation text, which is shared by the whole process, so the test that loads its
 * own text clears it again at the end.
 */
#include "measure/objects/units.h"

#include "sdk/lngx/lngx.h"

#include <gtest/gtest.h>

namespace {
UnitTable BuiltInTable() {
    UnitTable t;
    FillBuiltInUnits(t);
    return t;
}
} // namespace

TEST(Units, BuiltInUnitsAreTranslatedOrFallBackToTheirKey) {
    lngx_load_text_for_testing(QStringLiteral("ids_mm=millimetre\nids_abbrmm=mm.\nids_abbrum=\n"));
    const UnitTable t = BuiltInTable();
    EXPECT_EQ(t[3].name, QStringLiteral("millimetre"));
    EXPECT_EQ(t[3].abbreviation, QStringLiteral("mm."));
    EXPECT_EQ(t[4].abbreviation, QStringLiteral("um")); // empty translation
    EXPECT_EQ(t[5].abbreviation, QStringLiteral("nm")); // missing translation
    EXPECT_EQ(t[0].unitsPerMetre, -1.0);
    EXPECT_DOUBLE_EQ(t[7].unitsPerMetre, 39.37007874015748);
    EXPECT_EQ(t[10].inUse, 0);
    EXPECT_EQ(CountUnitsInUse(t), kBuiltInUnits);
    lngx_load_text_for_testing(QString());
}

TEST(Units, MenuWithBuiltInUnitsOnly) {
    const UnitTable t = BuiltInTable();
    const auto items = BuildUnitMenuItems(t, 3);
    // Unit 0, separator, units 1 to 9, separator, customize, separator, angle units: 15 entries. A
    // unit slot from 1 upwards therefore stands at index slot + 1, slot 3 at index 4.
    ASSERT_EQ(items.size(), 1u + 1 + 9 + 1 + 1 + 1 + 1);
    EXPECT_EQ(items[0].command, kCmdUnitBase);
    EXPECT_TRUE(items[1].separator);
    EXPECT_EQ(items[2].command, kCmdUnitBase + 1);
    EXPECT_EQ(items[10].command, kCmdUnitBase + 9);
    EXPECT_TRUE(items[11].separator);
    EXPECT_EQ(items[12].command, kCmdUnitCustomize);
    EXPECT_TRUE(items[13].separator);
    EXPECT_EQ(items[14].command, kCmdAngleUnitMenu);
    int checked = 0;
    for (const auto& i : items)
        checked += i.checked ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(items[4].checked); // slot 3
    EXPECT_TRUE(items[4].text.endsWith(QStringLiteral(" (") + t[3].abbreviation + QStringLiteral(")")));
}

TEST(Units, MenuDoublesAmpersandsAndReachesSlot23) {
    UnitTable t = BuiltInTable();
    for (int i = kBuiltInUnits; i < kUnitSlots; ++i) {
        t[i].inUse = 1;
        t[i].unitsPerMetre = 2;
        // A single ampersand in a menu text marks the shortcut letter, so the name has to come out
        // doubled to be shown as typed.
        t[i].name = QStringLiteral("A&B");
        t[i].abbreviation = QStringLiteral("ab");
    }
    const auto items = BuildUnitMenuItems(t, 23);
    // Four entries follow the last unit, so it is the fifth from the end.
    const UnitMenuItem& last = items[items.size() - 5];
    EXPECT_EQ(last.command, kCmdUnitBase + 23);
    EXPECT_EQ(last.text, QStringLiteral("A&&B (ab)"));
    EXPECT_TRUE(last.checked);
}

// Factors apply to radians: 180 / pi gives degrees and 1 / pi gives multiples of pi, so a right
// angle becomes 90 or 0.5.
TEST(Units, AngleFactors) {
    EXPECT_DOUBLE_EQ(AngleUnitFactor(0), 1.0);
    EXPECT_DOUBLE_EQ(AngleUnitFactor(1), 57.29577951308232);
    EXPECT_DOUBLE_EQ(AngleUnitFactor(2), 0.3183098861837907);
}
