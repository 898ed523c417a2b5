/*
 * Exercises the option pages' logic without widgets. A unit page is edited as a separate state,
 * and ApplyUnitPage carries it into the module's unit table and current unit, while the angle and
 * general pages are applied directly from values. Units, options and the event source are shared
 * between tests, so a test sets the values it depends on first.
 */
#include "measure/model/measure_events.h"
#include "measure/model/option_pages.h"
#include "measure/objects/measure_options.h"

#include <gtest/gtest.h>

namespace {
UnitInputVerdict Unit(const char* name) {
    UnitInputVerdict v;
    v.ok = true;
    v.name = QString::fromLatin1(name);
    // The symbol is the first three characters of the name, so "unit" gives the "uni" checked
    // below.
    v.symbol = QString::fromLatin1(name).left(3);
    v.factor = 2;
    return v;
}

// Collects event codes as numbers, in order, for as long as the object lives.
struct Codes {
    Codes() {
        QObject::connect(&TheMeasureEvents(), &MeasureEvents::observed, &context,
                         [this](LayerSet*, MeasureEvent c, const void*) { list.push_back(int(c)); });
    }
    QObject context;
    std::vector<int> list;
};
} // namespace

TEST(OptionPages, UnitsAreAddedUntilTheTableIsFull) {
    UnitPageState page;
    FillBuiltInUnits(page.table);
    // The built-in units fill slots 0 to 9, so 14 more fill slots 10 to 23 and the next one has no
    // room.
    for (int i = 0; i < 14; ++i)
        ASSERT_TRUE(AddUnitToPage(page, Unit("unit"), nullptr));
    EXPECT_EQ(page.table[23].abbreviationKey, QStringLiteral("uni"));
    const char* key = nullptr;
    EXPECT_FALSE(AddUnitToPage(page, Unit("more"), &key));
    EXPECT_STREQ(key, "ids_toomanyunit");
}

TEST(OptionPages, DeletingAUnitMovesTheLaterOnesDown) {
    UnitPageState page;
    FillBuiltInUnits(page.table);
    AddUnitToPage(page, Unit("aaa"), nullptr);
    AddUnitToPage(page, Unit("bbb"), nullptr);
    AddUnitToPage(page, Unit("ccc"), nullptr);
    // The three added units sit in slots 10, 11 and 12, so the current one is "ccc".
    page.current = 12;
    EXPECT_FALSE(DeleteUnitFromPage(page, 3)); // built-in
    ASSERT_TRUE(DeleteUnitFromPage(page, 10));
    EXPECT_EQ(page.table[10].name, QStringLiteral("bbb"));
    EXPECT_EQ(page.table[11].name, QStringLiteral("ccc"));
    EXPECT_EQ(page.table[12].inUse, 0);
    EXPECT_EQ(page.current, 11); // still "ccc"
    // This deletes the current unit itself, so there is no slot to follow and the selection falls
    // back to unit 0.
    ASSERT_TRUE(DeleteUnitFromPage(page, 11));
    EXPECT_EQ(page.current, 0);
}

TEST(OptionPages, ApplyingAnnouncesOnlyChanges) {
    Codes codes;
    FillBuiltInUnits(LengthUnits());
    SetCurrentLengthUnit(0);
    UnitPageState page = UnitPageFromModule();
    // The page was just taken from the module, so applying it changes nothing and must stay
    // silent.
    ApplyUnitPage(page);
    EXPECT_TRUE(codes.list.empty());
    AddUnitToPage(page, Unit("zzz"), nullptr);
    page.current = 10;
    ApplyUnitPage(page);
    EXPECT_EQ(CurrentLengthUnit(), 10);
    EXPECT_EQ(LengthUnits()[10].name, QStringLiteral("zzz"));
    SetCurrentAngleUnit(1);
    Options().showAllAngle = false;
    ApplyAnglePage(2, true);
    EXPECT_EQ(CurrentAngleUnit(), 2);
    // Comparing the whole list fixes the order as well and rules out extra announcements.
    EXPECT_EQ(codes.list, (std::vector<int>{17, 19, 21}));
    // Puts the shared units and options back, as no fixture does it for the tests that follow.
    FillBuiltInUnits(LengthUnits());
    SetCurrentLengthUnit(0);
    SetCurrentAngleUnit(1);
    Options().showAllAngle = false;
}

TEST(OptionPages, GeneralPageClampsItsValues) {
    Codes codes;
    // Starting from 2 makes the clamped value 6 a real change, so an event is due.
    Options().decimals = 2;
    GeneralPageValues v;
    // Each value lies outside its range: 9 decimals become 6, a font size of 2 becomes 4, and a
    // colour of -1 becomes red.
    v.decimals = 9;
    v.labelFontSize = 2;
    v.labelColor = -1;
    ApplyGeneralPage(v);
    EXPECT_EQ(Options().decimals, 6);
    EXPECT_EQ(Options().labelFontSize, 4);
    EXPECT_EQ(Options().labelColor, 0x0000FFu);
    EXPECT_EQ(codes.list, (std::vector<int>{20}));
}
